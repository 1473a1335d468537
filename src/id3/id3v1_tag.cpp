#include "id3/id3v1_tag.h"

#include <algorithm>

#include "id3/genres.h"
#include "id3/lyrics3.h"
#include "streams/byte_reader.h"
#include "streams/byte_writer.h"
#include "streams/tag_markers.h"
#include "streams/text.h"

namespace quendra {
namespace {

constexpr std::string_view kMarker = "TAG";

constexpr struct {
  std::u16string TID3v1Tag::*member;
  size_t size;
} kTextFields[] = {{&TID3v1Tag::Title, 30},
                   {&TID3v1Tag::Artist, 30},
                   {&TID3v1Tag::Album, 30},
                   {&TID3v1Tag::Year, 4},
                   {&TID3v1Tag::Comment, 30}};

// ID3v1.1 takes the last two bytes of the comment for a zero and the track.
constexpr size_t kRevisionOffset = 125;
constexpr size_t kTrackOffset = 126;

constexpr SaveCodes<ID3v1Result> kSaveCodes{
    .open = ID3v1Result::CannotOpen, .write = ID3v1Result::WriteFailed, .other = ID3v1Result::ReadFailed};
constexpr SaveCodes<ID3v1Result> kRemovalCodes{.open = ID3v1Result::CannotOpen};

// A stream too short for a whole tag may still hold the beginning of one, which is read and replaced from its start.
bool HoldsRecord(TStream& stream) {
  return stream.Size() < kID3v1Size ? stream.Matches(0, kMarker) : HasID3v1Tag(stream);
}

int64_t RecordOffset(const TStream& stream) { return std::max<int64_t>(stream.Size() - kID3v1Size, 0); }

ID3v1Result Remove(SaveTarget& target) {
  TStream& stream = target.Source();
  if (!HasID3v1Tag(stream)) return ID3v1Result::NoTag;
  const int64_t start = FindLyrics3Start(stream, stream.Size() - kID3v1Size);
  target.Apply(Splice().Remove(start, stream.Size() - start));
  return ID3v1Result::Ok;
}

}  // namespace

void TID3v1Tag::Clear() {
  Report.Reset();
  SourceFileName.clear();
  Loaded = false;
  Revision1 = false;
  for (const auto& field : kTextFields) (this->*field.member).clear();
  Track = 0;
  TrackString.clear();
  Genre.clear();
  LyricsFrames.Clear();
  lyricsSize_ = 0;
  fileSize_ = 0;
}

void TID3v1Tag::Assign(const TID3v1Tag& source) {
  if (&source == this) return;
  Clear();
  SourceFileName = source.SourceFileName;
  Loaded = source.Loaded;
  Revision1 = source.Revision1;
  for (const auto& field : kTextFields) this->*field.member = source.*field.member;
  Track = source.Track;
  Genre = source.Genre;
  for (const TID3LyricsFrame& frame : source.LyricsFrames) LyricsFrames.Add(frame);
  LyricsHasTimeStamp = source.LyricsHasTimeStamp;
  InhibitTracksForRandomSelection = source.InhibitTracksForRandomSelection;
}

ID3v1Result TID3v1Tag::LoadFromFile(std::u16string_view fileName) {
  auto file = OpenForReading(fileName);
  if (!file) {
    Clear();
    return FileExists(fileName) ? ID3v1Result::Unexpected : ID3v1Result::CannotOpen;
  }
  const ID3v1Result result = LoadFromStream(*file);
  if (result == ID3v1Result::Ok) SourceFileName = fileName;
  return result;
}

ID3v1Result TID3v1Tag::LoadFromStream(TStream& stream) try {
  Clear();
  fileSize_ = stream.Size();
  if (!HoldsRecord(stream)) return ID3v1Result::NoTag;
  ReadRecord(stream.BytesOrZeros(RecordOffset(stream), kID3v1Size));
  LoadLyricsTag(stream);
  Loaded = true;
  return ID3v1Result::Ok;
} catch (const std::bad_alloc&) {
  // Running out of memory is no property of the file, and the handle tells it apart.
  throw;
} catch (const std::exception&) {
  Clear();
  Report.Stop(LoadStop::Damaged);
  return ID3v1Result::ReadFailed;
}

ID3v1Result TID3v1Tag::LoadFromMemory(const void* address) {
  if (address == nullptr) return ID3v1Result::NoTag;
  TReadMemoryStream stream(ByteView(static_cast<const uint8_t*>(address), kID3v1Size));
  return LoadFromStream(stream);
}

void TID3v1Tag::ReadRecord(ByteView record) {
  ByteReader in(record);
  in.Skip(kMarker.size());
  for (const auto& [member, size] : kTextFields) {
    const ByteView bytes = UpToZero(in.Take(size));
    const std::u16string text = ReturnANSIText ? FromANSI(bytes) : FromLatin1(bytes);
    this->*member = TrimText ? Trim(text) : text;
  }
  Genre = TreatUnknownGenresAsOther ? GetID3v1GenreNameOrOther(in.U8()) : GetID3v1GenreName(in.U8());

  Revision1 = record[kRevisionOffset] == 0;
  if (!Revision1) return;
  Track = record[kTrackOffset];
  TrackString = ToDecimal(Track);
}

Bytes TID3v1Tag::BuildRecord(uint8_t genre) const {
  ByteWriter out;
  out.Put(kMarker);
  for (const auto& [member, size] : kTextFields) {
    Bytes bytes = SetANSIText ? ToANSI(this->*member) : ToLatin1(this->*member);
    bytes.resize(size);
    out.Put(bytes);
  }
  Bytes record = out.U8(genre).Finish();
  // A track takes the end of a long comment rather than be lost to it.
  if (Track != 0) record[kRevisionOffset] = 0;
  if (record[kRevisionOffset] == 0) record[kTrackOffset] = Track;
  return record;
}

std::optional<Bytes> TID3v1Tag::UpdatedLyricsBlock(TStream& stream) const try {
  if (stream.Size() <= kID3v1Size || !HasID3v1Tag(stream)) return std::nullopt;
  TID3v1Tag old;
  if (old.LoadLyricsTag(stream) != ID3v1Result::Ok) return std::nullopt;
  const bool stale = std::ranges::any_of(old.LyricsFrames, [this](const TID3LyricsFrame& frame) {
    const auto field = ExtendedLyricsField(frame.ID);
    return field != nullptr && frame.Data != this->*field;
  });
  if (!stale) return std::nullopt;
  for (const auto field : {&TID3v1Tag::Title, &TID3v1Tag::Artist, &TID3v1Tag::Album}) old.*field = this->*field;
  return old.BuildLyricsBlock();
} catch (const EStreamError&) {
  // A block that cannot be read cannot bring anything back either.
  return std::nullopt;
}

ID3v1Result TID3v1Tag::Save(SaveTarget& target, bool writeLyricsTag) const {
  const std::optional<uint8_t> genre = Genre.empty() ? kID3v1NoGenre : GetID3v1GenreIndex(Genre);
  // The low byte of the number would come back as another genre.
  if (!genre) return ID3v1Result::WriteFailed;
  TStream& stream = target.Source();
  int64_t start = HoldsRecord(stream) ? RecordOffset(stream) : stream.Size();
  ByteWriter out;
  if (writeLyricsTag) {
    start = FindLyrics3Start(stream, start);
    out.Put(BuildLyricsBlock());
  } else if (const std::optional<Bytes> block = UpdatedLyricsBlock(stream)) {
    // Its old text would take the place of the new one at the next load.
    start = FindLyrics3Start(stream, start);
    out.Put(*block);
  }
  target.Apply(Splice().Replace(start, stream.Size() - start, out.Put(BuildRecord(*genre)).Finish()));
  return ID3v1Result::Ok;
}

ID3v1Result TID3v1Tag::SaveToFile(std::u16string_view fileName, bool writeLyricsTag) {
  auto codes = kSaveCodes;
  // Writing a block fails on the data: the old one's size is no number, or a value is too long for the new one.
  if (writeLyricsTag) codes.other = ID3v1Result::WriteFailed;
  const ID3v1Result result = ResultOfSave(codes, [&] {
    SaveTarget target(fileName, IfMissing::Create);
    return Save(target, writeLyricsTag);
  });
  if (result == ID3v1Result::Ok) SourceFileName = fileName;
  return result;
}

ID3v1Result TID3v1Tag::SaveToStream(TStream& stream) const {
  SaveTarget target(stream);
  return ResultOfSave(kSaveCodes, [&] { return Save(target, false); });
}

ID3v1Result RemoveID3v1TagFromFile(std::u16string_view fileName) {
  if (!FileExists(fileName)) return ID3v1Result::NoTag;
  return ResultOfSave(kRemovalCodes, [&] {
    SaveTarget target(fileName, IfMissing::Fail);
    return Remove(target);
  });
}

ID3v1Result RemoveID3v1TagFromStream(TStream& stream) {
  SaveTarget target(stream);
  return ResultOfSave(kRemovalCodes, [&] { return Remove(target); });
}

}  // namespace quendra
