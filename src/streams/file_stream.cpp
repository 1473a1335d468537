/*
 * Puts a file behind the stream interface and keeps its size in a field, which limits reads
 * without asking the file. Operations that can lengthen or cut the file keep that field up to
 * date. Small helpers open, read or write whole files on top of it.
 */
#include "streams/file_stream.h"

#include <algorithm>
#include <system_error>

namespace quendra {

void TFileStream::SetSize(int64_t size) {
  // If this raises, the remembered size stays as it was.
  file_.SetSize(size);
  size_ = size;
}

size_t TFileStream::ReadAt(int64_t offset, std::span<uint8_t> buffer) try {
  if (offset < 0 || offset >= size_) return 0;
  return file_.ReadAt(offset, buffer.first(std::min<uint64_t>(buffer.size(), size_ - offset)));
} catch (const std::system_error&) {
  readFailed_ = true;
  throw;
}

void TFileStream::WriteAt(int64_t offset, ByteView bytes) try {
  if (bytes.empty()) return;
  file_.WriteAt(offset, bytes);
  size_ = std::max(size_, offset + std::ssize(bytes));
} catch (const std::system_error&) {
  // A write that fails may still have made the file longer.
  size_ = file_.Size();
  throw;
}

void TFileStream::CopyRange(TStream& source, int64_t offset, int64_t count) {
  int64_t done = 0;
  // The direct copy between files is tried only when the source holds the whole range.
  if (auto* other = dynamic_cast<TFileStream*>(&source); other != nullptr && source.Holds(offset, count)) {
    done = file_.CopyRangeFrom(other->file_, offset, Position(), count);
    // Seek moves past the copied bytes and returns the new position, which may be the new end.
    if (done > 0) size_ = std::max(size_, Seek(done, soCurrent));
  }
  // Copies whatever the direct way left over, or the whole range if it did nothing.
  TStream::CopyRange(source, offset + done, count - done);
}

std::optional<TFileStream> OpenForReading(std::u16string_view fileName) {
  try {
    return TFileStream(fileName, FileMode::Read);
  } catch (const std::system_error&) {
    // Only system errors become an empty result; other exceptions pass through.
    return std::nullopt;
  }
}

Bytes ReadWholeFile(std::u16string_view fileName) {
  TFileStream file(fileName, FileMode::Read);
  return file.BytesAt(0, file.Size());
}

void WriteWholeFile(std::u16string_view fileName, ByteView bytes) {
  TFileStream(fileName, FileMode::Overwrite).WriteBuffer(bytes);
}

}  // namespace quendra
