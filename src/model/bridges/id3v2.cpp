// The ID3v2 bridge.
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <ranges>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "id3/frame_text.h"
#include "model/bridges/bridges.h"
#include "model/bridges/groups.h"
#include "model/bridges/merge.h"
#include "model/bridges/name_table.h"
#include "model/bridges/pictures.h"

namespace quendra {
namespace {

// clang-format off
constexpr NameRow kFrameNames[] = {
    {u"TPE1", u"ARTIST"},
    {u"TIT2", u"TITLE"},
    {u"TPE2", u"ALBUMARTIST"},
    {u"TCOM", u"COMPOSER"},
    {u"TIT3", u"SUBTITLE"},
    {u"TPE4", u"MIXARTIST"},
    {u"TALB", u"ALBUM"},
    {u"TCOP", u"COPYRIGHT"},
    {u"TIT1", u"GROUPING"},
    {u"TCON", u"GENRE"},
    {u"TDRL", u"RELEASEDATE"},
    {u"TDRC", u"RECORDINGDATE"},
    {u"TYER", u"YEAR"},
    {u"TRCK", u"TRACKNUMBER"},
    {u"TRCK", u"TRACK", SaveOnly},
    {u"TPOS", u"DISCNUMBER"},
    {u"TPOS", u"DISC", SaveOnly},
    {u"TBPM", u"BPM"},
    {u"TKEY", u"KEY"},
    {u"TPE3", u"CONDUCTOR"},
    {u"TEXT", u"LYRICIST"},
    {u"TPRO", u"PRODUCED"},
    {u"TSTU", u"STUDIO"},
    {u"TPUB", u"PUBLISHER"},
    {u"TENC", u"ENCODEDBY"},
    {u"TSSE", u"SOFTWARESETTINGS"},
    {u"TSRC", u"ISRC"},
    {u"TSST", u"DISCSUBTITLE"},
    {u"TLAN", u"LANGUAGE"},
    {u"TMED", u"MEDIA"},
    {u"TIPL", u"TIPL"},
    {u"TMCL", u"TMCL"},
    {u"TMOO", u"MOOD"},
    {u"COMM", u"COMMENT"},
    {u"USLT", u"LYRICS"},
    {u"TSOP", u"ARTISTSORT"},
    {u"TSOT", u"TITLESORT"},
    {u"TSO2", u"ALBUMARTISTSORT"},
    {u"TSOA", u"ALBUMSORT"},
    {u"TOPE", u"ORIGINALARTIST"},
    {u"TOAL", u"ORIGINALTITLE"},
    {u"TOLY", u"ORIGINALLYRICIST"},
    {u"TOFN", u"ORIGINALFILENAME"},
    {u"TDOR", u"ORIGINALRELEASEDATE"},
    {u"WOAR", u"ARTISTURL"},
    {u"WOAF", u"AUDIOFILEURL"},
    {u"WCOM", u"BUYCDURL"},
    {u"WPUB", u"PUBLISHERURL"},
    {u"WORS", u"RADIOSTATIONURL"},
    {u"WCOP", u"COPYRIGHTURL"},
    {u"WOAS", u"OFFICIALAUDIOSOURCEURL"},
    {u"WPAY", u"PAYMENTURL"},
    {u"TOWN", u"FILEOWNER"},
    {u"TRSN", u"RADIOSTATIONNAME"},
    {u"TRSO", u"RADIOSTATIONOWNER"},
};
// clang-format on

constexpr std::u16string_view kPlayCount = u"PLAYCOUNT";
constexpr std::u16string_view kRating = u"RATING";

// A body that is still encrypted or compressed has no text to show, and the frame is left as it is.
bool IsReadable(const TID3v2Frame& frame) { return !frame.Encrypted && !frame.Compressed; }

// Calls `visit` with the index of every readable frame of that ID.
template <class Visit>
void ForEachFrame(const TID3v2Tag& codec, TFrameID id, Visit visit) {
  for (int index = 0; index < codec.FrameCount(); ++index)
    if (codec.Frames[index].ID == id && IsReadable(codec.Frames[index])) visit(index);
}

// Deletes the readable frames of that ID whose index passes the test, and tells whether there were any.
template <class Test>
bool DeleteFrames(TID3v2Tag& codec, TFrameID id, Test test) {
  std::vector<bool> doomed(codec.FrameCount());
  ForEachFrame(codec, id, [&](int index) { doomed[index] = test(index); });
  return codec.Frames.DeleteIf([&, index = 0](const TID3v2Frame&) mutable -> bool { return doomed[index++]; }) > 0;
}

// The values that a frame of the name table shows; at least one.
StringList ShownValues(const TID3v2Tag& codec, int index) {
  const TFrameID id = codec.Frames[index].ID;
  const TID3v2FrameKind kind = GetID3v2FrameType(id);
  if (kind == id3v2fkContent) return {codec.GetUnicodeContent(index).Text};
  if (kind == id3v2fkList) return {JoinLines(codec.GetUnicodeListFrame(index))};
  if (kind == id3v2fkURL) return {codec.GetURL(index)};
  StringList values = codec.GetUnicodeTextValues(index);
  if (id == "TCON") std::ranges::transform(values, values.begin(), DecodeID3v2Genre);
  if (values.empty()) values.emplace_back();
  return values;
}

std::u16string ShownRating(const TID3v2Tag& codec, int index) {
  return ToDecimal(codec.GetPopularimeter(index).value_or(ID3v2Popularimeter()).Rating);
}

// Loading.

void MergeTableFrame(Merge& merge, const TID3v2Tag& codec, int index, std::u16string_view name) {
  StringList values = ShownValues(codec, index);
  if (const Numbering* numbering = NumberingOf(name); numbering != nullptr && HasTotal(values[0])) {
    merge.Displace(name);
    merge.AddNumberAndTotal(*numbering, values[0]);
    return;
  }
  const TFrameID id = codec.Frames[index].ID;
  const ID3v2Content content =
      GetID3v2FrameType(id) == id3v2fkContent ? codec.GetUnicodeContent(index) : ID3v2Content();
  for (std::u16string& value : values) {
    TTag& tag = merge.Add(name, std::move(value));
    if (id != "TCON") tag.SetLanguage(LanguageIDToString(content.LanguageID));
    tag.SetDescription(content.Description);
  }
}

void MergeUserText(Merge& merge, ID3v2DescribedValues frame, size_t bodySize) {
  // Every value gets a copy of the description. A frame that would blow up that way is not listed, and stays as it is.
  constexpr size_t kLargestGrowth = 64;
  if (frame.Description.size() * frame.Values.size() > kLargestGrowth * bodySize) return;
  merge.Displace(frame.Description);
  for (std::u16string& value : frame.Values) {
    if (frame.Description.empty() || Trim(value).empty()) continue;
    TTag& tag = merge.Add(frame.Description, std::move(value));
    tag.SetDescription(frame.Description);
    tag.ExtTagType = ettTXXX;
  }
}

void MergeUserURL(Merge& merge, ID3v2DescribedText frame) {
  merge.Displace(frame.Description);
  if (frame.Text.empty()) return;
  TTag& tag = frame.Description.empty() ? merge.AddBeside(u"URL", std::move(frame.Text))
                                        : merge.Add(frame.Description, std::move(frame.Text));
  tag.SetDescription(frame.Description);
  tag.ExtTagType = ettWXXX;
}

void MergeFrame(Merge& merge, const TID3v2Tag& codec, int index) {
  const TFrameID id = codec.Frames[index].ID;
  if (id == "TXXX") {
    MergeUserText(merge, codec.GetUnicodeUserDefinedTextInformationValues(index), codec.Frames[index].Stream.size());
  } else if (id == "WXXX") {
    MergeUserURL(merge, codec.GetUnicodeUserDefinedURLLink(index));
  } else if (id == "PCNT") {
    merge.AddBeside(kPlayCount, ToDecimal(codec.GetPlayCount(index)));
  } else if (id == "POPM") {
    merge.AddBeside(kRating, ShownRating(codec, index));
  } else if (const std::u16string_view name = ID3v2FrameIDToTagName(id); !name.empty()) {
    MergeTableFrame(merge, codec, index, name);
  }
}

// It may be one without data.
bool IsWholePicture(const TID3v2Tag& codec, int index) {
  const auto picture = IsReadable(codec.Frames[index]) ? codec.GetCoverPictureInfoPointer(index) : std::nullopt;
  return picture && (picture->DescriptionTerminated || !picture->Data.empty());
}

Pictures ReadPictures(const TID3v2Tag& codec) {
  Pictures pictures;
  for (int index = 0; index < codec.FrameCount(); ++index) {
    const TID3v2Frame& frame = codec.Frames[index];
    if (frame.ID != "APIC") continue;
    TCoverArt& picture = pictures.emplace_back();
    if (auto stored = IsReadable(frame) ? codec.GetUnicodeCoverPictureStream(index) : std::nullopt) {
      picture.Stream = std::move(stored->Data);
      picture.Description = std::move(stored->Description);
      picture.CoverType = stored->CoverType;
      picture.MIMEType = std::move(stored->MIMEType);
      picture.PictureFormat = PictureFormatOf(picture.Stream);
    }
    if (!IsWholePicture(codec, index)) picture.Opaque = MakeOpaque({ttID3v2, frame});
  }
  return pictures;
}

void LoadID3v2Tags(TTags& tags) {
  TID3v2Tag& codec = tags.ID3v2Tag;
  codec.Frames.DeleteIf(
      [](const TID3v2Frame& frame) { return frame.ID == "SESC" || frame.ID == "SEFC" || frame.ID == "SEBR"; });
  Merge merge(codec.FrameCount());
  for (int index = 0; index < codec.FrameCount(); ++index)
    if (IsReadable(codec.Frames[index])) MergeFrame(merge, codec, index);
  merge.Into(tags);
  MergePictures(tags, ttID3v2, codec.CoverArtCount() > 0, [&] { return ReadPictures(codec); });
  tags.Loaded = true;
}

// Saving.

// A count that no counter can hold, a negative one among them, is refused.
uint64_t CounterOf(std::u16string_view value) {
  const auto counter = FieldNumber<uint64_t>(value);
  if (!counter) RefuseNumber();
  return *counter;
}

// What a load makes of a frame. A save that would write a frame showing the same keeps the old one as it is.
StringList Shown(const TID3v2Tag& codec, int index) {
  const TFrameID id = codec.Frames[index].ID;
  if (id == "TXXX") {
    ID3v2DescribedValues frame = codec.GetUnicodeUserDefinedTextInformationValues(index);
    StringList shown = {std::move(frame.Description)};
    std::ranges::copy_if(frame.Values, std::back_inserter(shown),
                         [](const auto& value) { return !Trim(value).empty(); });
    return shown;
  }
  if (id == "WXXX") {
    ID3v2DescribedText frame = codec.GetUnicodeUserDefinedURLLink(index);
    return {std::move(frame.Description), std::move(frame.Text)};
  }
  if (id == "PCNT") return {ToDecimal(codec.GetPlayCount(index))};
  if (GetID3v2FrameType(id) != id3v2fkContent) return ShownValues(codec, index);
  ID3v2Content content = codec.GetUnicodeContent(index);
  return {std::move(content.Text), LanguageIDToString(content.LanguageID), std::move(content.Description)};
}

// The old frames that the new ones of one key replace, first first, each given once.
class OldFrames {
 public:
  explicit OldFrames(std::vector<int> indices = {}) : indices_(std::move(indices)) {}
  std::optional<int> Next() { return next_ < indices_.size() ? std::optional(indices_[next_++]) : std::nullopt; }

 private:
  std::vector<int> indices_;
  size_t next_ = 0;
};

void AddPicture(TID3v2Tag& codec, const TCoverArt& picture) {
  codec.SetUnicodeCoverPictureFromStream(codec.AddFrame("APIC"), picture.Description, picture.Stream, picture.MIMEType,
                                         static_cast<int32_t>(picture.CoverType));
}

bool ShowsPicture(const TID3v2Tag& codec, int index, const TCoverArt& picture) {
  if (picture.Opaque || !IsReadable(codec.Frames[index])) return false;
  const auto view = codec.GetCoverPictureInfoPointer(index);
  if (!view || !std::ranges::equal(view->Data, picture.Stream)) return false;
  const auto stored = codec.GetUnicodeCoverPictureInfo(index);
  return stored && stored->Description == picture.Description && stored->MIMEType == picture.MIMEType &&
         static_cast<uint32_t>(stored->CoverType) == picture.CoverType;
}

// Writes the pictures anew behind the other frames, where the old APIC frames that show, in turn, the first pictures of
// the list stand in for their copies: a save that leaves the pictures alone then leaves their bytes alone.
class PictureFrames {
 public:
  PictureFrames(TID3v2Tag& codec, ItemRewrite<TID3v2Frame>& rewrite) : codec_(codec), rewrite_(rewrite) {}

  void DeleteAll() { replacing_ = true; }
  void Add(const TCoverArt& picture) {
    if (replacing_ && inTurn_) {
      while (turn_ < rewrite_.OldCount() && codec_.Frames[turn_].ID != "APIC") ++turn_;
      if (turn_ < rewrite_.OldCount() && ShowsPicture(codec_, turn_, picture)) {
        rewrite_.Take(turn_++);
        return;
      }
    }
    inTurn_ = false;
    AddPicture(codec_, picture);
  }
  void Restore(const std::any& item) {
    inTurn_ = false;
    RestoreFrame(codec_, item);
  }
  // Those that no picture took.
  bool ReplacesOldPictures() const { return replacing_; }

 private:
  TID3v2Tag& codec_;
  ItemRewrite<TID3v2Frame>& rewrite_;
  bool replacing_ = false;
  bool inTurn_ = true;
  int turn_ = 0;
};

// Writes the unified tags as new frames at the end of the list, and then deletes the frames that they replace.
class FrameStore {
 public:
  explicit FrameStore(TTags& tags) : tags_(tags), codec_(tags.ID3v2Tag), rewrite_(codec_.Frames) {
    for (int index = 0; index < codec_.FrameCount(); ++index) {
      const TID3v2Frame& frame = codec_.Frames[index];
      if (!IsReadable(frame)) continue;
      if (frame.ID == "TXXX") {
        oldTexts_.push_back({NameHash()(DescriptionOf(frame)), index});
      } else if (frame.ID == "WXXX") {
        oldURLs_.push_back({ExactHash(DescriptionOf(frame)), index});
      } else {
        oldFrames_.push_back({frame.ID.bytes, index});
      }
    }
    std::ranges::sort(oldTexts_);
    std::ranges::sort(oldURLs_);
    std::ranges::sort(oldFrames_);
  }

  // The pictures go behind the frames of the tags.
  void StoreAll(const std::function<void(PictureFrames&)>& storePictures) {
    const auto keyOf = [this](const TTag& tag) { return KeyOf(tag); };
    const std::vector<TagGroup> groups = GroupTags(tags_, keyOf, GroupOrder::ByLastTag);
    // Before any frame has changed.
    for (const TagGroup& group : groups)
      if (group.key == u"PCNT") CounterOf(group.Last().Value);
    // The old frames that the groups replace: the TXXX frames of their descriptions, and all frames of their other IDs.
    std::vector<bool> replacedTexts(codec_.FrameCount());
    NameSet replacedIDs;
    for (const TagGroup& group : groups) {
      if (group.key.starts_with(u"TXXX")) {
        for (const int index : OldTexts(UserTextDescription(group))) replacedTexts[index] = true;
      } else if (!group.key.starts_with(u"WXXX")) {
        replacedIDs.insert(group.key);
      }
    }
    // No load lists a blank TXXX frame, so the next save would find it in front of all the frames that it writes.
    const auto isBlankText = [](const TagGroup& group) {
      return group.key.starts_with(u"TXXX") && Trim(Join(group.Values(), {})).empty();
    };
    for (const bool blank : {true, false})
      for (const TagGroup& group : groups)
        if (isBlankText(group) == blank) Store(TFrameID(group.key), group);
    PictureFrames pictures(codec_, rewrite_);
    storePictures(pictures);
    rewrite_.Finish([&](const TID3v2Frame& frame, int index) {
      if (frame.ID == "APIC") return pictures.ReplacesOldPictures();
      if (!IsReadable(frame) || frame.ID == "WXXX") return false;
      return frame.ID == "TXXX" ? replacedTexts[index] : replacedIDs.contains(frame.ID.ToText());
    });
  }

 private:
  static std::u16string DescriptionOf(const TID3v2Frame& frame) {
    return ID3v2BodyReader::Encoded(frame.Stream).ReadEncodedString();
  }

  // WXXX descriptions are told apart by case.
  static size_t ExactHash(std::u16string_view text) { return std::hash<std::u16string_view>()(text); }

  static std::u16string_view UserTextDescription(const TagGroup& group) {
    return std::u16string_view(group.key).substr(4);
  }

  // A tag that came from a user-defined frame goes back to it, even when its name has a frame of its own.
  std::u16string KeyOf(const TTag& tag) const {
    const bool fromUserFrame = (tag.ExtTagType == ettTXXX && HasOldText(tag.Name())) ||
                               (tag.ExtTagType == ettWXXX && !OldURLs(tag.Description(), 1).empty());
    const std::u16string_view id = SameText(tag.Name(), kPlayCount) ? u"PCNT" : TagNameToID3v2FrameID(tag.Name());
    if (!id.empty() && !fromUserFrame) return std::u16string(id);
    return tag.ExtTagType == ettWXXX ? u"WXXX" + tag.Description() : u"TXXX" + tag.Name();
  }

  void Store(TFrameID id, const TagGroup& group) {
    const TTag& last = group.Last();
    const TID3v2FrameKind kind = GetID3v2FrameType(id);
    if (kind == id3v2fkUserDefinedText) {
      StoreUserText(last.Name(), group);
      return;
    }
    if (kind == id3v2fkUserDefinedURL) return StoreUserURLs(group);
    OldFrames olds(OldFramesOf(id));
    if (kind == id3v2fkContent) {
      StoreContents(id, group, olds);
    } else if (kind == id3v2fkURL) {
      StoreURLs(id, group, olds);
    } else if (kind == id3v2fkList) {
      StoreList(id, group, olds);
    } else if (kind == id3v2fkCounter) {
      Put(id, olds.Next(), [&](int index) { codec_.SetPlayCount(index, CounterOf(last.Value)); });
    } else if (const Numbering* numbering = NumberingOf(last.Name())) {
      Put(id, olds.Next(),
          [&](int index) { codec_.SetUnicodeText(index, WithTotal(last.Value, numbering->TotalIn(tags_))); });
    } else {
      Put(id, olds.Next(), [&](int index) { codec_.SetUnicodeTextMultiple(index, group.DistinctValues()); });
    }
  }

  // Adds a frame that `fill` gives its body, and lets the old frame that it replaces take its place: as it is where the
  // two show the same, so that a counter with more bytes than it needs or a compressed frame keeps them, and else with
  // the new body, compressed again where the old one was stored so. No frame of a large tag is then held twice.
  template <class Fill>
  void Put(TFrameID id, std::optional<int> old, Fill fill) {
    const int index = codec_.AddFrame(id);
    fill(index);
    if (!old) return;
    const bool same = Shown(codec_, *old) == Shown(codec_, index);
    TID3v2Frame added = std::move(codec_.Frames[index]);
    codec_.Frames.Delete(index);
    TID3v2Frame& frame = rewrite_.Take(*old);
    if (same) return;
    const bool wasDeflated = frame.Deflated.has_value();
    frame = std::move(added);
    if (wasDeflated) frame.DeflateForSaving();
  }

  // The frames of that ID that a save may replace, first first.
  std::vector<int> OldFramesOf(TFrameID id) const {
    std::vector<int> found;
    for (auto old = std::ranges::lower_bound(oldFrames_, id.bytes, {}, &OldFrame::first);
         old != oldFrames_.end() && old->first == id.bytes; ++old)
      found.push_back(old->second);
    return found;
  }

  void StoreUserText(const std::u16string& name, const TagGroup& group) {
    const std::vector<int> olds = OldTexts(UserTextDescription(group), 1);
    Put("TXXX", olds.empty() ? std::nullopt : std::optional(olds.front()),
        [&](int index) { codec_.SetUnicodeUserDefinedTextInformationMultiple(index, name, group.DistinctValues()); });
  }

  using HashedFrames = std::vector<std::pair<size_t, int>>;

  // Of the frames of that hash, those whose description matches, first first, and no more than `most`: many frames may
  // share a description.
  template <class Matches>
  std::vector<int> FramesOf(const HashedFrames& frames, size_t hash, Matches matches, size_t most) const {
    std::vector<int> found;
    for (auto old = std::ranges::lower_bound(frames, hash, {}, &HashedFrames::value_type::first);
         old != frames.end() && old->first == hash && found.size() < most; ++old)
      if (matches(DescriptionOf(codec_.Frames[old->second]))) found.push_back(old->second);
    return found;
  }

  // The TXXX frames of the description, first first.
  std::vector<int> OldTexts(std::u16string_view description, size_t most = SIZE_MAX) const {
    return FramesOf(
        oldTexts_, NameHash()(description), [&](std::u16string_view found) { return SameText(found, description); },
        most);
  }

  bool HasOldText(std::u16string_view description) const { return !OldTexts(description, 1).empty(); }

  // The WXXX frames of exactly that description, first first.
  std::vector<int> OldURLs(std::u16string_view description, size_t most = SIZE_MAX) const {
    return FramesOf(
        oldURLs_, ExactHash(description), [&](std::u16string_view found) { return found == description; }, most);
  }

  // The tags of one description take that description's frames in turn. The others stay, as only a tag of their
  // description says what becomes of them.
  void StoreUserURLs(const TagGroup& group) {
    std::map<std::u16string_view, OldFrames> olds;
    for (const TTag* tag : group.tags) {
      auto [place, isNew] = olds.try_emplace(tag->Description());
      if (isNew) place->second = OldFrames(OldURLs(tag->Description()));
      Put("WXXX", place->second.Next(),
          [&](int index) { codec_.SetUnicodeUserDefinedURLLink(index, tag->Value, tag->Description()); });
    }
  }

  // Each frame of a language and description takes one value, in turn, as the load found them; a value beyond those
  // frames, or a second one of a pair that has no frame yet, replaces the last value of its pair.
  void StoreContents(TFrameID id, const TagGroup& group, OldFrames& olds) {
    struct Pair {
      int frames = 0;
      int given = 0;
      size_t last = 0;
    };
    // By the hash of the language and description: strings would cost as much as the frames. Pairs of one hash are
    // told apart by the value that a pair holds already, and the frames of the later pair are not counted.
    const auto hashOf = [](TLanguageID language, std::u16string_view description) {
      return std::hash<std::u16string_view>()(description) ^
             (size_t{language[0]} << 40 | size_t{language[1]} << 48 | size_t{language[2]} << 56);
    };
    std::unordered_map<size_t, Pair> pairs;
    std::map<std::pair<TLanguageID, std::u16string_view>, Pair> others;
    const std::vector<int> oldIndices = OldFramesOf(id);
    shortLanguages_.reset();
    for (const int index : oldIndices) {
      const ID3v2Content content = codec_.GetUnicodeContent(index);
      ++pairs[hashOf(content.LanguageID, content.Description)].frames;
    }
    struct Planned {
      const TTag* tag;
      TLanguageID language;
    };
    std::vector<Planned> planned;
    planned.reserve(group.tags.size());
    for (const TTag* tag : group.tags) {
      const TLanguageID language = LanguageOf(*tag, oldIndices);
      Pair* pair = &pairs[hashOf(language, tag->Description())];
      if (pair->given > 0 &&
          (planned[pair->last].language != language || planned[pair->last].tag->Description() != tag->Description()))
        pair = &others[{language, tag->Description()}];
      if (pair->given++ < std::max(pair->frames, 1)) {
        pair->last = planned.size();
        planned.push_back({tag, language});
      } else {
        planned[pair->last].tag = tag;
      }
    }
    for (const Planned& next : planned)
      Put(id, olds.Next(),
          [&](int index) { codec_.SetUnicodeContent(index, next.tag->Value, next.language, next.tag->Description()); });
  }

  // A language that is not three characters long is taken for English, unless a frame has it already.
  TLanguageID LanguageOf(const TTag& tag, const std::vector<int>& oldIndices) {
    if (tag.Language().size() == 3) return StringToLanguageID(tag.Language());
    if (!shortLanguages_) {
      shortLanguages_.emplace();
      for (const int index : oldIndices) {
        const ID3v2Content content = codec_.GetUnicodeContent(index);
        shortLanguages_->try_emplace(LanguageIDToString(content.LanguageID) + u'\n' + content.Description,
                                     content.LanguageID);
      }
    }
    const auto old = shortLanguages_->find(tag.Language() + u'\n' + tag.Description());
    return old != shortLanguages_->end() ? old->second : StringToLanguageID(u"eng");
  }

  // URLs that differ in case are different ones.
  void StoreURLs(TFrameID id, const TagGroup& group, OldFrames& olds) {
    std::unordered_set<std::u16string_view> stored;
    for (const TTag* tag : group.tags)
      if (stored.insert(tag->Value).second) Put(id, olds.Next(), [&](int index) { codec_.SetURL(index, tag->Value); });
  }

  void StoreList(TFrameID id, const TagGroup& group, OldFrames& olds) {
    StringList entries;
    for (const std::u16string& value : group.DistinctValues())
      std::ranges::move(ListEntries(value), std::back_inserter(entries));
    Put(id, olds.Next(), [&](int index) { codec_.SetUnicodeListFrame(index, entries); });
  }

  using OldFrame = std::pair<std::array<uint8_t, 4>, int>;

  const TTags& tags_;
  TID3v2Tag& codec_;
  ItemRewrite<TID3v2Frame> rewrite_;
  // Of the TXXX and WXXX frames, by the hash of their descriptions: strings would cost as much as the frames
  // themselves.
  HashedFrames oldTexts_;
  HashedFrames oldURLs_;
  // The other readable frames, by ID.
  std::vector<OldFrame> oldFrames_;
  // The language and description of each old comment or lyrics frame of the ID being stored, for a tag's language
  // that is not three characters long.
  std::optional<std::unordered_map<std::u16string, TLanguageID>> shortLanguages_;
};

void SaveID3v2Tag(TTags& tags) {
  TID3v2Tag& codec = tags.ID3v2Tag;
  FrameStore(tags).StoreAll([&](PictureFrames& pictures) {
    StorePictures(tags, ttID3v2,
                  {.read = [&] { return ReadPictures(codec); },
                   .deleteAll = [&] { pictures.DeleteAll(); },
                   .add = [&](const TCoverArt& picture) { pictures.Add(picture); },
                   .restore = [&](const std::any& item) { pictures.Restore(item); }});
  });
}

// Deleting.

// The frame goes with its last value.
void DeleteUserText(TID3v2Tag& codec, const TTag& tag) {
  DeleteFrames(codec, "TXXX", [&](int index) {
    ID3v2DescribedValues frame = codec.GetUnicodeUserDefinedTextInformationValues(index);
    if (!SameText(frame.Description, tag.Name())) return false;
    const auto isValue = [&](const std::u16string& value) { return SameText(Trim(value), Trim(tag.Value)); };
    if (std::erase_if(frame.Values, isValue) == 0) return false;
    codec.SetUnicodeUserDefinedTextInformationMultiple(index, frame.Description, frame.Values);
    return frame.Values.empty();
  });
}

void DeleteUserURL(TID3v2Tag& codec, const TTag& tag) {
  DeleteFrames(codec, "WXXX", [&](int index) {
    const auto [description, url] = codec.GetUnicodeUserDefinedURLLink(index);
    return (SameText(description, tag.Name()) || description == tag.Description()) && SameText(url, tag.Value);
  });
}

// The frame that shows the tag's value, or else the first one.
void DeleteTableFrame(TID3v2Tag& codec, TFrameID id, const TTag& tag) {
  int found = -1;
  ForEachFrame(codec, id, [&](int index) {
    if (found < 0 && std::ranges::count(ShownValues(codec, index), tag.Value) > 0) found = index;
  });
  codec.DeleteFrame(found >= 0 ? FrameSelector(found) : FrameSelector(id));
}

void DeleteTag(TTags& tags, const TTag& tag) {
  TID3v2Tag& codec = tags.ID3v2Tag;
  const std::u16string_view id = TagNameToID3v2FrameID(tag.Name());
  if (tag.ExtTagType == ettWXXX) {
    DeleteUserURL(codec, tag);
  } else if (tag.ExtTagType == ettTXXX || id.empty()) {
    DeleteUserText(codec, tag);
  } else {
    DeleteTableFrame(codec, TFrameID(id), tag);
  }
  if (SameText(tag.Name(), kPlayCount)) DeleteFrames(codec, "PCNT", [](int) { return true; });
  if (SameText(tag.Name(), kRating))
    DeleteFrames(codec, "POPM", [&](int index) { return ShownRating(codec, index) == tag.Value; });
}

void DeleteTotal(TTags& tags, const Numbering& numbering) {
  TID3v2Tag& codec = tags.ID3v2Tag;
  ForEachFrame(codec, TFrameID(TagNameToID3v2FrameID(numbering.number)), [&](int index) {
    if (const std::u16string text = codec.GetUnicodeText(index); HasTotal(text))
      codec.SetUnicodeText(index, NumberPart(text));
  });
}

}  // namespace

std::u16string_view ID3v2FrameIDToTagName(TFrameID id) { return ID3v2FrameIDTextToTagName(FrameIDToString(id)); }

std::u16string_view ID3v2FrameIDTextToTagName(std::u16string_view id) { return TableOf<kFrameNames>().UnifiedName(id); }

std::u16string_view TagNameToID3v2FrameID(std::u16string_view name) { return TableOf<kFrameNames>().StoredName(name); }

bool LoadID3v2CoverArts(TTags& tags, const TID3v2Tag& from) { return AppendPictures(tags, ReadPictures(from)); }

bool ClearAllID3v2FramesByID(TID3v2Tag& codec, std::u16string_view id) {
  return codec.Frames.DeleteIf([id](const TID3v2Frame& frame) { return FrameIDEquals(frame.ID, id); }) > 0;
}

bool ClearAllID3v2FramesTXXXByDescription(TID3v2Tag& codec, std::u16string_view description) {
  return DeleteFrames(codec, "TXXX", [&](int index) {
    return SameText(codec.GetUnicodeUserDefinedTextInformation(index).Description, description);
  });
}

const Bridge kID3v2Bridge = {LoadID3v2Tags, SaveID3v2Tag, DeleteTag, DeleteTotal};

}  // namespace quendra
