// The exports that count, read, replace, add and delete pictures.
#include "api/cover_art_access.h"
#include "streams/file_stream.h"

namespace quendra {
namespace {

// A null address or a size of 0 or less counts as no data. An address that cannot be read is
// different: Block raises, and the export fails.
bool HasData(const QuendraCoverArtData& record) { return !RecordData(record.Data, record.DataSize).empty(); }

PictureInput FromRecord(const TTags& tags, const QuendraCoverArtData& record) {
  PictureInput input = CopyPictureFields(tags, record);
  // Without data the field stays empty. The unified list and APEv2 then keep the bytes they have,
  // while the other types refuse the input.
  if (HasData(record)) input.data = ToBytes(RecordData(record.Data, record.DataSize));
  return input;
}

PictureInput FromFile(const TTags& tags, const QuendraCoverArtData& record, const QuendraChar* fileName) {
  PictureInput input = CopyPictureFields(tags, record);
  // The field is set even if the file is empty, so Accepts lets it through. The file is read
  // before the tag is touched, and an exception from reading leaves the pictures unchanged.
  input.data = ReadWholeFile(CopyText(fileName));
  return input;
}

}  // namespace
}  // namespace quendra

using namespace quendra;

int32_t Quendra_CoverArtCount(QuendraHandle handle, QuendraTagType tagType) {
  return Guarded(handle, 0, [&](TTags& tags) { return PicturesOf(tags, tagType)->Count(); });
}

QuendraBool Quendra_GetCoverArt(QuendraHandle handle, QuendraTagType tagType, int32_t index,
                                QuendraCoverArtData* coverArt) {
  return Guarded(handle, kFalse,
                 [&](TTags& tags) { return ToBool(PicturesOf(tags, tagType)->Get(index, Required(coverArt))); });
}

QuendraBool Quendra_GetCoverArtToFile(QuendraHandle handle, QuendraTagType tagType, int32_t index,
                                      const QuendraChar* fileName) {
  return Guarded(handle, kFalse, [&](TTags& tags) {
    const auto data = PicturesOf(tags, tagType)->Data(index);
    // Written only once the bytes are there, so a wrong index does not touch an existing file.
    if (data) WriteWholeFile(CopyText(fileName), *data);
    return ToBool(data.has_value());
  });
}

QuendraBool Quendra_DeleteCoverArt(QuendraHandle handle, QuendraTagType tagType, int32_t index) {
  // Numbers run from 0 without gaps, so a deletion can renumber others: of three pictures,
  // deleting number 1 leaves numbers 0 and 1.
  return Guarded(handle, kFalse, [&](TTags& tags) { return ToBool(PicturesOf(tags, tagType)->Delete(index)); });
}

QuendraBool Quendra_SetCoverArt(QuendraHandle handle, QuendraTagType tagType, int32_t index,
                                const QuendraCoverArtData* coverArt) {
  return Guarded(handle, kFalse, [&](TTags& tags) {
    // FromRecord finishes its copies before Set changes anything. The record may thus come
    // straight from Quendra_GetCoverArt, with pointers into the picture being replaced.
    return ToBool(PicturesOf(tags, tagType)->Set(index, FromRecord(tags, Required(coverArt))));
  });
}

QuendraBool Quendra_SetCoverArtFromFile(QuendraHandle handle, QuendraTagType tagType, int32_t index,
                                        const QuendraChar* fileName, const QuendraCoverArtData* coverArt) {
  return Guarded(handle, kFalse, [&](TTags& tags) {
    return ToBool(PicturesOf(tags, tagType)->Set(index, FromFile(tags, Required(coverArt), fileName)));
  });
}

int32_t Quendra_AddCoverArt(QuendraHandle handle, QuendraTagType tagType, const QuendraCoverArtData* coverArt) {
  // Both a refused picture and an exception give -1, as kNoIndex equals the value Add uses.
  return Guarded(handle, kNoIndex,
                 [&](TTags& tags) { return PicturesOf(tags, tagType)->Add(FromRecord(tags, Required(coverArt))); });
}

QuendraBool Quendra_AddCoverArtFromFile(QuendraHandle handle, QuendraTagType tagType, const QuendraChar* fileName,
                                        const QuendraCoverArtData* coverArt) {
  return Guarded(handle, kFalse, [&](TTags& tags) {
    const auto pictures = PicturesOf(tags, tagType);
    const QuendraCoverArtData& record = Required(coverArt);
    // The record must be one that Quendra_AddCoverArt takes, though its data give way to the file's.
    if (pictures->NeedsData() && !HasData(record)) return kFalse;
    // Unlike Quendra_AddCoverArt this reports only success, not the new number.
    return ToBool(pictures->Add(FromFile(tags, record, fileName)) >= 0);
  });
}
