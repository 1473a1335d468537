// The pictures of one tag type as the exports see them: the unified list, or those of one codec object.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "api/boundary.h"

namespace quendra {

// A copy of what a caller says about a picture.
struct PictureInput {
  std::u16string name;
  TTagPictureFormat format = tpfUnknown;
  // FLAC's record serves all formats, as it has every field that any of them stores.
  TFlacTagCoverArtInfo info;
  // Nothing leaves the bytes as they are.
  std::optional<Bytes> data;
};

// All but the data. A description that this handle has handed out in its stored encoding is decoded.
PictureInput CopyPictureFields(const TTags& tags, const QuendraCoverArtData& record);

// Pictures are numbered from 0, apart from any other items. A failure leaves them as they were.
class CoverArtAccess {
 public:
  explicit CoverArtAccess(TTags& tags) : tags_(tags) {}
  virtual ~CoverArtAccess() = default;

  virtual int Count() const = 0;
  // Whether a picture cannot be set or added without its bytes.
  virtual bool NeedsData() const { return true; }

  // A picture that does not decode gives true, and leaves the record alone.
  bool Get(int number, QuendraCoverArtData& record);
  std::optional<Bytes> Data(int number) const { return Has(number) ? Extract(number) : std::nullopt; }
  bool Delete(int number) { return Has(number) && Remove(number); }
  bool Set(int number, PictureInput input) { return Has(number) && Accepts(input) && Replace(number, input); }
  // Gives the new picture's number, or -1.
  int Add(PictureInput input) { return Accepts(input) && Append(input) ? Count() - 1 : -1; }

 protected:
  // These are given a picture that exists and an input that is accepted, which they may use up.
  virtual void Describe(int number, QuendraCoverArtData& record) = 0;
  virtual std::optional<Bytes> Extract(int number) const = 0;
  virtual bool Remove(int number) = 0;
  virtual bool Replace(int number, PictureInput& input) = 0;
  virtual bool Append(PictureInput& input) = 0;

  TTags& tags_;

 private:
  bool Has(int number) const { return number >= 0 && number < Count(); }
  bool Accepts(const PictureInput& input) const { return input.data || !NeedsData(); }
};

// Raises for a tag type that has no pictures.
std::unique_ptr<CoverArtAccess> PicturesOf(TTags& tags, QuendraTagType tagType);

}  // namespace quendra
