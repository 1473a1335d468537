/*
 * Holds the attributes of an open ASF file in memory, edits them there and writes them back in one
 * step. Opening parses the whole header into content_, and indices run through the computed
 * attributes first and then the stored ones. Adding and deleting change only the stored list,
 * while deleted_ remembers places that an equal value may take again. Flush rebuilds the header
 * from that list and closes the editor, so an editor has to be opened again before further use.
 */
#include "wma/asf_editor.h"

#include <algorithm>

#include "streams/buffered_stream.h"
#include "wma/asf_properties.h"
#include "wma/wma_picture.h"

namespace quendra {

// For mere reading the file is closed again on return, since Read leaves everything that is needed
// in memory.
bool AsfEditor::Open(std::u16string_view fileName, WMAAccess access) try {
  Close();
  if (access == WMAAccess::Update) return Read(target_.emplace(fileName, IfMissing::Fail).Source());
  auto file = OpenForReading(fileName);
  return file && Read(*file);
} catch (const SaveError&) {
  return false;
}

bool AsfEditor::Open(TStream& stream, WMAAccess access) {
  Close();
  if (access == WMAAccess::Update) target_.emplace(stream);
  return Read(stream);
}

void AsfEditor::Close() {
  deleted_.clear();
  content_.reset();
  target_.reset();
  damaged_ = false;
}

bool AsfEditor::Read(TStream& stream) try {
  TBufferedStream buffered(stream);
  if (!IsAsf(buffered)) return false;
  // Filled as a local and stored only when complete, so an exception on the way leaves content_
  // empty and later calls find nothing open.
  Content content{ReadAsfHeader(buffered)};
  content.codec = ReadFirstAsfCodec(buffered, content.header);
  content.stored = ReadAsfAttributes(buffered, content.header);
  const bool hasPictures = std::ranges::any_of(
      content.stored.offered, [](const AsfOffer& offer) { return offer.attribute.name == kWMAPictureName; });
  content.computed = ComputeAsfAttributes(buffered, content.header, hasPictures);
  // Damage in the attribute objects does not fail the opening: the call succeeds with what could
  // be read. Damage that throws gives false as well as the flag.
  damaged_ = content.stored.damaged;
  content_ = std::move(content);
  return true;
} catch (const EStreamError&) {
  damaged_ = true;
  return false;
} catch (const std::exception&) {
  return false;
}

std::optional<int> AsfEditor::GetAttributeCount() {
  if (!content_) return std::nullopt;
  return static_cast<int>(content_->computed.size() + content_->stored.offered.size());
}

WMAAttribute* AsfEditor::AttributeAt(int index) {
  if (index < 0 || index >= GetAttributeCount().value_or(0)) return nullptr;
  // With 10 computed attributes, index 12 gives 2, the third stored one, and index 9 gives -1, the
  // last computed one.
  const ptrdiff_t stored = index - std::ssize(content_->computed);
  return stored < 0 ? &content_->computed[index] : &content_->stored.offered[stored].attribute;
}

std::vector<int> AsfEditor::GetAttributeIndices(std::u16string_view name) {
  std::vector<int> indices;
  for (int index = 0; const WMAAttribute* attribute = AttributeAt(index); ++index)
    if (attribute->name == name) indices.push_back(index);
  return indices;
}

std::u16string AsfEditor::GetAttributeName(int index) {
  const WMAAttribute* attribute = AttributeAt(index);
  return attribute != nullptr ? attribute->name : std::u16string();
}

std::optional<WMAAttribute> AsfEditor::TakeAttribute(int index) {
  WMAAttribute* attribute = AttributeAt(index);
  if (attribute == nullptr) return std::nullopt;
  // An editor open for an update still needs the value for Flush and gives a copy. Otherwise the
  // value is moved out, so each attribute can be taken only once.
  if (target_) return *attribute;
  return std::move(*attribute);
}

WMAEdit AsfEditor::AddAttribute(std::u16string_view name, WMT_ATTR_DATATYPE type, ByteView value) {
  if (IsComputedAsfAttribute(name)) return WMAEdit::ReadOnly;
  if (!content_ || !IsStorableAsfAttribute(name, type, value)) return WMAEdit::Refused;
  AsfOffer offer{{std::u16string(name), type, ToBytes(value)}};
  // The first one in the file's order.
  if (const auto found = deleted_.find(offer.attribute.name); found != deleted_.end()) {
    std::vector<AsfOffer>& places = found->second;
    // Searched from the back, where the latest deletion is. Deleting index 7 and then 5 leaves 5
    // last, so the first equal value added gets the place of 5.
    const auto same = std::ranges::find_if(places.rbegin(), places.rend(), [&](const AsfOffer& old) {
      return IsSameAsfAttribute(old.attribute, offer.attribute);
    });
    if (same != places.rend()) {
      offer.place = same->place;
      // The base of a reverse iterator is the element behind it, hence the step before the
      // conversion.
      places.erase(std::next(same).base());
    }
  }
  content_->stored.offered.push_back(std::move(offer));
  return WMAEdit::Done;
}

WMAEdit AsfEditor::DeleteAttribute(int index) {
  if (AttributeAt(index) == nullptr) return WMAEdit::Refused;
  const ptrdiff_t stored = index - std::ssize(content_->computed);
  if (stored < 0) return WMAEdit::ReadOnly;
  std::vector<AsfOffer>& offered = content_->stored.offered;
  // Attributes that were added and never saved have no place to give back. Erasing shifts the
  // indices behind this one down by one.
  if (AsfOffer& offer = offered[stored]; offer.place) deleted_[offer.attribute.name].push_back(std::move(offer));
  offered.erase(offered.begin() + stored);
  return WMAEdit::Done;
}

bool AsfEditor::Flush() {
  const bool written = content_ && target_ && Write();
  Close();
  return written;
}

bool AsfEditor::Write() try {
  TBufferedStream source(target_->Source());
  // The objects are complete in memory before Apply changes anything, as their ranges refer to the
  // old content.
  auto objects = BuildAsfAttributeObjects(source, content_->stored);
  target_->Apply(ReplaceAsfAttributeObjects(source, content_->header, std::move(objects)));
  return true;
} catch (const std::exception&) {
  return false;
}

}  // namespace quendra
