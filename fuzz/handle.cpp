/*
 * Exercises a handle through the library's exports, for fuzz targets that have loaded one.
 * ReadEverything asks for all tag types and audio records and passes what it gets to Touch, which
 * reads the memory in full so that a bad pointer or size shows under a sanitizer. Edit makes
 * changes picked by the caller's Choices, often feeding records from the handle back into it.
 * Broken promises end in Require, which aborts.
 */
#include "handle.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace quendra {
namespace {

// The sanitizers watch a copy at far less cost than a loop over the bytes.
void Touch(const void* data, int64_t size) {
  const Bytes copy = ToBytes(ByteView(static_cast<const uint8_t*>(data), size));
  adler32_z(0, copy.data(), copy.size());
}

void Touch(const QuendraChar* text) {
  // The length counts code units and Touch wants bytes, so a text of three units is six bytes. The
  // terminator is read while the length is taken.
  if (text != nullptr) Touch(text, std::char_traits<QuendraChar>::length(text) * sizeof(QuendraChar));
}

void ReadTag(QuendraHandle handle, QuendraTagType type, int index) {
  if (QuendraExtTag tag{}; Quendra_GetTagByIndexEx(handle, index, type, &tag)) {
    Touch(tag.Name);
    // Goes by the size that the library states, not by a terminator, so a size that is too large
    // is caught as well.
    Touch(tag.Value, tag.ValueSize);
    Touch(tag.Description);
    if (type == QUENDRA_TAG_AUTOMATIC || type == QUENDRA_TAG_ID3V2 || type == QUENDRA_TAG_MP4) Touch(tag.Language);
    // A search for every name would make the target itself quadratic.
    if (index < 16) Touch(Quendra_GetTag(handle, tag.Name, type));
  }
  if (QuendraTagData raw{}; Quendra_GetTagData(handle, index, type, &raw)) {
    Touch(raw.Name);
    Touch(raw.Data, raw.DataSize);
  }
}

// APEv2 and ID3v2 hand a description out as it is stored.
void TouchDescription(const QuendraCoverArtData& picture, QuendraTagType type) {
  if (type != QUENDRA_TAG_APEV2 && type != QUENDRA_TAG_ID3V2) return Touch(picture.Description);
  // A wide text ends only at a zero pair. The bytes 41 00 00 00 are one wide character and its
  // end, while a narrow reading would stop at the second byte.
  const bool wide = picture.Encoding == QUENDRA_ENCODING_UTF16 || picture.Encoding == QUENDRA_ENCODING_UTF16BE;
  // Volatile keeps the compiler from dropping reads whose values go nowhere.
  const auto* unit = reinterpret_cast<const volatile uint8_t*>(picture.Description);
  while (unit != nullptr && (unit[0] != 0 || (wide && unit[1] != 0))) unit += wide ? 2 : 1;
}

void ReadPicture(QuendraHandle handle, QuendraTagType type, int index) {
  QuendraCoverArtData picture{};
  // The index comes from a count taken just before, so a refusal here means that the count and the
  // list disagree.
  Require(Quendra_GetCoverArt(handle, type, index, &picture), "every picture that is counted is there");
  Touch(picture.Name);
  Touch(picture.MIMEType);
  Touch(picture.Data, picture.DataSize);
  TouchDescription(picture, type);
}

template <class Record>
Record Attributes(QuendraHandle handle, int32_t selector) {
  // Zeroed first, so the text pointers in a record that the call does not fill are null, which
  // Touch accepts.
  Record record{};
  Quendra_GetAudioAttributes(handle, selector, &record);
  return record;
}

void ReadAttributes(QuendraHandle handle) {
  for (int32_t attribute = 0; attribute <= QUENDRA_ATTRIBUTE_BIT_RATE; ++attribute)
    Quendra_GetAudioAttribute(handle, attribute);
  // No record is larger than this one.
  for (int32_t selector = 0; selector <= QUENDRA_SELECTOR_DFF; ++selector)
    Attributes<QuendraMPEGAttributes>(handle, selector);

  const auto flac = Attributes<QuendraFlacAttributes>(handle, QUENDRA_SELECTOR_FLAC);
  const auto aiff = Attributes<QuendraAIFFAttributes>(handle, QUENDRA_SELECTOR_AIFF);
  const auto wavPack = Attributes<QuendraWavPackAttributes>(handle, QUENDRA_SELECTOR_WAVPACK);
  const auto musepack = Attributes<QuendraMusepackAttributes>(handle, QUENDRA_SELECTOR_MUSEPACK);
  const auto dff = Attributes<QuendraDFFAttributes>(handle, QUENDRA_SELECTOR_DFF);
  for (const QuendraChar* text :
       {flac.ChannelMode, aiff.Compression, wavPack.ChannelMode, wavPack.Encoder, musepack.ChannelMode,
        musepack.StreamVersionText, musepack.Profile, musepack.Encoder, dff.FormatVersion, dff.CompressionName})
    Touch(text);
}

void EditTags(QuendraHandle handle, QuendraTagType type, Choices& choices) {
  // The added one allows an index just past the end, so the exports also meet a bad index, and it
  // keeps the argument above zero for an empty list. The count is taken anew at each call, since
  // edits change it.
  const auto anyIndex = [&] { return choices.Below(Quendra_TagCount(handle, type) + 1); };
  // Most of the lengths fit the padding, and the last one does not.
  constexpr size_t kLengths[] = {0, 1, 5, 40, 300};
  const std::basic_string<QuendraChar> text(kLengths[choices.Below(std::size(kLengths))], '7');

  if (QuendraExtTag tag{}; Quendra_GetTagByIndexEx(handle, anyIndex(), type, &tag)) {
    if (choices.OneIn(2)) {
      Quendra_AddTagEx(handle, type, &tag);
    } else {
      // The name still points at text that the handle gave out, so the library gets its own memory
      // back as an argument.
      Quendra_SetTag(handle, tag.Name, text.c_str(), type);
    }
  }
  // The two indexes are drawn separately, so the data of one tag often lands on another.
  if (QuendraTagData raw{}; Quendra_GetTagData(handle, anyIndex(), type, &raw))
    Quendra_SetTagData(handle, anyIndex(), type, &raw);
  for (int left = choices.Below(4); left > 0; --left) Quendra_DeleteTagByIndex(handle, anyIndex(), type);
  if (choices.OneIn(4)) Quendra_DeleteTag(handle, QUENDRA_TEXT("TOTALTRACKS"), type);
  if (choices.OneIn(2)) Quendra_SetTag(handle, QUENDRA_TEXT("TITLE"), text.c_str(), type);
}

void EditPictures(QuendraHandle handle, QuendraTagType type, Choices& choices) {
  const auto anyIndex = [&] { return choices.Below(Quendra_CoverArtCount(handle, type) + 1); };
  constexpr char kJPEG[] = "\xFF\xD8\xFF\xE0 picture";
  // A picture to fall back on when the handle has none to copy. The size includes the terminating
  // zero: 4 marker bytes, 8 of text and 1 make 13.
  QuendraCoverArtData picture{.Name = QUENDRA_TEXT("Cover"), .Data = kJPEG, .DataSize = sizeof(kJPEG)};
  Quendra_GetCoverArt(handle, type, anyIndex(), &picture);
  if (choices.OneIn(3)) {
    Quendra_AddCoverArt(handle, type, &picture);
  } else if (choices.OneIn(2)) {
    Quendra_SetCoverArt(handle, type, anyIndex(), &picture);
  }
  if (choices.OneIn(4)) Quendra_DeleteCoverArt(handle, type, anyIndex());
}

}  // namespace

Handle NewHandle() { return {Quendra_Create(), Quendra_Free}; }

// Aborts instead of throwing, so that no handler on the way can swallow the failure and the fuzzer
// records the input.
void Require(bool holds, const char* claim) {
  if (holds) return;
  std::fprintf(stderr, "It is not so that %s.\n", claim);
  std::abort();
}

void ReadEverything(QuendraHandle handle) {
  // Steps through the type values by number, so it also covers those that the loaded file does not
  // use.
  for (QuendraTagType type = QUENDRA_TAG_AUTOMATIC; type <= QUENDRA_TAG_MP4_XTRA; ++type) {
    for (int index = Quendra_TagCount(handle, type); index-- > 0;) ReadTag(handle, type, index);
    // Asking a format that has no pictures costs an exception.
    if (type != QUENDRA_TAG_ID3V1 && type != QUENDRA_TAG_WAV && type != QUENDRA_TAG_MP4_XTRA)
      for (int index = Quendra_CoverArtCount(handle, type); index-- > 0;) ReadPicture(handle, type, index);
    Touch(Quendra_GetVendor(handle, type));
    Quendra_GetTagSize(handle, type);
  }
  QuendraCARTPostTimer timer{};
  // There is no count to ask for, so the first index that is refused ends the loop.
  for (int index = 0; Quendra_GetCARTPostTimer(handle, index, &timer); ++index) Touch(timer.Usage);
  ReadAttributes(handle);
}

void Edit(QuendraHandle handle, QuendraTagType type, Choices& choices) {
  EditTags(handle, type, choices);
  EditPictures(handle, type, choices);
}

}  // namespace quendra
