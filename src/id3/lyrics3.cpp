/*
 * Finds, reads and writes the Lyrics3 v2 block that stands before an ID3v1 tag. Reading goes
 * backwards: the end marker leads to the size digits, and these lead to the start. LoadLyricsTag
 * then fills LyricsFrames and completes cut ID3v1 fields, so those fields must be loaded first.
 * Saving builds the block from the same frames and fields and puts it at the very end of the
 * stream, over a block that ends there.
 */
#include "id3/lyrics3.h"

#include <algorithm>

#include "id3/id3v1_tag.h"
#include "streams/byte_reader.h"
#include "streams/byte_writer.h"
#include "streams/tag_markers.h"
#include "streams/text.h"

namespace quendra {
namespace {

constexpr std::string_view kBegin = "LYRICSBEGIN";
constexpr std::string_view kEnd = "LYRICS200";
constexpr int kIDSize = 3;
constexpr int kFieldSizeDigits = 5;
constexpr int kBlockSizeDigits = 6;
constexpr int kTrailerSize = kBlockSizeDigits + kEnd.size();

constexpr std::u16string_view kIndicatorsID = u"IND";
constexpr std::u16string_view kLyricsID = u"LYR";

auto HasID(std::u16string_view id) {
  return [id](const TID3LyricsFrame& frame) { return frame.ID == id; };
}

uint32_t ParseSize(ByteView digits) {
  const auto size = ParseInteger<uint32_t>(FromLatin1(digits));
  if (!size) throw EStreamError("A Lyrics3 size is not a number.");
  return *size;
}

// Pads with zeros on the left: 42 in five digits is "00042". A number with more digits raises, as
// the fields have a fixed width.
std::string SizeDigits(size_t size, size_t count) {
  const std::string digits = std::to_string(size);
  if (digits.size() > count) throw EStreamError("A value is too long for Lyrics3.");
  return std::string(count - digits.size(), '0') + digits;
}

// With the trailer; 0 when no end marker stands before `end`.
uint32_t DeclaredBlockSize(TStream& stream, int64_t end) {
  if (!stream.Matches(end - std::ssize(kEnd), kEnd)) return 0;
  // The digits count the block without its trailer of 6 + 9 bytes: "000120LYRICS200" gives 120 +
  // 15 = 135.
  return ParseSize(stream.BytesAt(end - kTrailerSize, kBlockSizeDigits)) + kTrailerSize;
}

void WriteField(ByteWriter& out, std::u16string_view id, std::u16string_view text) {
  const bool latin1 = std::ranges::all_of(text, [](char16_t character) { return character <= 0xFF; });
  // One character above 0xFF turns the whole value to UTF-8, and the size counts encoded bytes:
  // "é€" is written with "00005".
  const Bytes value = latin1 ? ToLatin1(text) : ToUTF8(text);
  Bytes name = ToANSI(id);
  name.resize(kIDSize, ' ');
  out.Put(name).Put(SizeDigits(value.size(), kFieldSizeDigits)).Put(value);
}

}  // namespace

std::u16string TID3v1Tag::*ExtendedLyricsField(std::u16string_view id) {
  if (id == u"EAL") return &TID3v1Tag::Album;
  if (id == u"EAR") return &TID3v1Tag::Artist;
  return id == u"ETT" ? &TID3v1Tag::Title : nullptr;
}

int64_t FindLyrics3Start(TStream& stream, int64_t end) {
  const uint32_t size = DeclaredBlockSize(stream, end);
  return size > 0 && stream.Matches(end - size, kBegin) ? end - size : end;
}

ID3v1Result TID3v1Tag::LoadLyricsTag(TStream& stream) {
  const int64_t end = stream.Size() - kID3v1Size;
  lyricsSize_ = DeclaredBlockSize(stream, end);
  if (lyricsSize_ == 0) return ID3v1Result::NoTag;
  // The trailer is left out, so that the loop ends right after the last field.
  const Bytes block = stream.BytesUpTo(end - lyricsSize_, lyricsSize_ - kTrailerSize);
  ByteReader in = ByteReader::ZeroFilled(block);
  if (!in.Accept(kBegin) || in.AtEnd()) return ID3v1Result::NoTag;

  while (!in.AtEnd()) {
    TID3LyricsFrame& frame = AddLyricsFrame(FromLatin1(in.Take(kIDSize)));
    frame.Data = FromLatin1(in.Take(ParseSize(in.Take(kFieldSizeDigits))));
    if (frame.ID == kIndicatorsID) {
      // The first indicator, for lyrics, is not kept, as saving works it out anew. One that is
      // missing reads as false.
      LyricsHasTimeStamp = frame.Data.size() > 1 && frame.Data[1] == u'1';
      InhibitTracksForRandomSelection = frame.Data.size() > 2 && frame.Data[2] == u'1';
    } else if (const auto field = ExtendedLyricsField(frame.ID)) {
      // A program that knows ID3v1 alone may have changed the short text since.
      if (!(this->*field).empty() && frame.Data.find(this->*field) != std::u16string::npos) this->*field = frame.Data;
    }
  }
  return ID3v1Result::Ok;
}

Bytes TID3v1Tag::BuildLyricsBlock() const {
  ByteWriter out;
  out.Put(kBegin);
  std::u16string indicators;
  const bool hasLyrics = LyricsFrames.Find(HasID(kLyricsID)) != nullptr;
  for (const bool set : {hasLyrics, LyricsHasTimeStamp, InhibitTracksForRandomSelection})
    indicators += set ? u'1' : u'0';
  WriteField(out, kIndicatorsID, indicators);

  for (const TID3LyricsFrame& frame : LyricsFrames) {
    // IND was written above from the current state; the loaded one would double it.
    if (frame.Data.empty() || frame.ID == kIndicatorsID) continue;
    const auto field = ExtendedLyricsField(frame.ID);
    // The ID3v1 field wins, so a title changed after the load is the one saved. The frame only
    // decides that the field is written.
    WriteField(out, frame.ID, field != nullptr ? this->*field : frame.Data);
  }
  // The size is taken before the digits go in: with the indicators alone it is 11 + 11 = 22,
  // written as "000022".
  return out.Put(SizeDigits(out.Size(), kBlockSizeDigits)).Put(kEnd).Finish();
}

ID3v1Result TID3v1Tag::LyricsTagSaveToStream(TStream& stream) const try {
  const int64_t start = FindLyrics3Start(stream, stream.Size());
  // The block is complete before Apply runs, so a value that is too long fails before that.
  // Without an old block nothing is replaced and the new one is appended.
  SaveTarget(stream).Apply(Splice().Replace(start, stream.Size() - start, BuildLyricsBlock()));
  return ID3v1Result::Ok;
} catch (const std::exception&) {
  return ID3v1Result::Unexpected;
}

TID3LyricsFrame& TID3v1Tag::AddLyricsFrame(std::u16string_view id) {
  return LyricsFrames.Add(TID3LyricsFrame{std::u16string(id)});
}

TID3LyricsFrame* TID3v1Tag::FindLyricsFrame(std::u16string_view id) { return LyricsFrames.Find(HasID(id)); }

std::u16string TID3v1Tag::Lyrics() const {
  // FindIndex counts matches from 0, so the number of LYR fields less one asks for the last of
  // them.
  const int last = LyricsFrames.FindIndex(HasID(kLyricsID), LyricsFrames.CountIf(HasID(kLyricsID)) - 1);
  return last < 0 ? u"" : LyricsFrames[last].Data;
}

void TID3v1Tag::SetLyrics(std::u16string_view text) {
  const int index = LyricsFrames.FindIndex(HasID(kLyricsID));
  if (text.empty()) {
    DeleteLyricsFrame(index);
  } else {
    (index < 0 ? AddLyricsFrame(kLyricsID) : LyricsFrames[index]).Data = text;
  }
}

}  // namespace quendra
