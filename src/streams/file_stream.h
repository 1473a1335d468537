// A stream over a file.
#pragma once

#include <optional>
#include <string_view>

#include "platform/file.h"
#include "streams/stream.h"

namespace quendra {

// The size is asked for once and then tracked: the share modes keep other writers out.
class TFileStream : public TStream {
 public:
  explicit TFileStream(File file) : file_(std::move(file)), size_(file_.Size()) {}
  TFileStream(std::u16string_view fileName, FileMode mode) : TFileStream(File(NativePath(fileName), mode)) {}

  File& Handle() { return file_; }
  // Whether the system has refused a read, which most codecs do not tell from damaged data.
  bool ReadFailed() const { return readFailed_; }

  int64_t Size() const override { return size_; }
  void SetSize(int64_t size) override;
  size_t ReadAt(int64_t offset, std::span<uint8_t> buffer) override;
  void WriteAt(int64_t offset, ByteView bytes) override;
  void CopyRange(TStream& source, int64_t offset, int64_t count) override;

 private:
  File file_;
  int64_t size_;
  bool readFailed_ = false;
};

// Nothing when the file is missing or cannot be opened.
std::optional<TFileStream> OpenForReading(std::u16string_view fileName);

Bytes ReadWholeFile(std::u16string_view fileName);
// Creates the file or empties it first. Not for media files, which are changed through SaveTarget only.
void WriteWholeFile(std::u16string_view fileName, ByteView bytes);

}  // namespace quendra
