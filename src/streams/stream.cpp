/*
 * Builds reading, writing and copying at a moving position, and reads with different rules for a
 * short stream, on the ReadAt, WriteAt and Size of the derived stream. Reads that need every byte
 * raise EStreamError, while others return fewer bytes or leave zeros.
 */
#include "streams/stream.h"

#include <algorithm>

namespace quendra {
namespace {

constexpr int64_t kCopyBlockSize = 1 << 20;

[[noreturn]] void FailShortRead() { throw EStreamError("The stream ends early."); }

}  // namespace

// The result is not checked against the size; the calls that use the position deal with one
// outside the content.
int64_t TStream::Seek(int64_t offset, TSeekOrigin origin) {
  if (origin == soCurrent) offset += position_;
  if (origin == soEnd) offset += Size();
  return position_ = offset;
}

size_t TStream::Read(std::span<uint8_t> buffer) {
  const size_t count = ReadAt(position_, buffer);
  position_ += count;
  return count;
}

Bytes TStream::ReadRest() {
  Bytes bytes = BytesUpTo(position_, Size());
  position_ += bytes.size();
  return bytes;
}

size_t TStream::Write(ByteView bytes) {
  WriteAt(position_, bytes);
  position_ += bytes.size();
  return bytes.size();
}

void TStream::ReadBuffer(std::span<uint8_t> buffer) {
  if (Read(buffer) != buffer.size()) FailShortRead();
}

void TStream::CopyRange(TStream& source, int64_t offset, int64_t count) {
  // Checked before the first write, so a range outside the source leaves this stream untouched. A
  // negative count turns into a huge unsigned one and fails here too.
  if (!source.Holds(offset, count)) FailShortRead();
  Bytes buffer(std::min(count, kCopyBlockSize));
  for (int64_t done = 0; done < count; done += kCopyBlockSize) {
    const auto block = std::span(buffer).first(std::min(count - done, kCopyBlockSize));
    if (source.ReadAt(offset + done, block) != block.size()) FailShortRead();
    Write(block);
  }
}

// A count of 0 means the whole source from its start, wherever its position is.
void TStream::CopyFrom(TStream& source, int64_t count) {
  const int64_t offset = count == 0 ? 0 : source.Position();
  if (count == 0) count = source.Size();
  CopyRange(source, offset, count);
  source.SetPosition(offset + count);
}

bool TStream::Holds(int64_t offset, uint64_t count) const {
  const int64_t size = Size();
  // Subtracting, once the offset is known to be within the size, cannot overflow as offset + count
  // could.
  return offset >= 0 && offset <= size && count <= static_cast<uint64_t>(size - offset);
}

bool TStream::Matches(int64_t offset, std::string_view marker) {
  return AsChars(BytesUpTo(offset, marker.size())) == marker;
}

Bytes TStream::BytesAt(int64_t offset, uint64_t count) {
  // Comes before the allocation, so that a wrong length read from a file raises instead of asking
  // for that much memory.
  if (!Holds(offset, count)) FailShortRead();
  Bytes bytes(count);
  if (ReadAt(offset, bytes) != count) FailShortRead();
  return bytes;
}

Bytes TStream::BytesUpTo(int64_t offset, uint64_t count) {
  // Without this, an offset behind the end would make the difference below negative, and huge once
  // unsigned.
  if (!Holds(offset, 0)) return {};
  Bytes bytes(std::min<uint64_t>(count, Size() - offset));
  bytes.resize(ReadAt(offset, bytes));
  return bytes;
}

Bytes TStream::BytesOrZeros(int64_t offset, size_t count) {
  Bytes bytes(count);
  // The count read is ignored, since what the stream does not fill stays zero.
  ReadAt(offset, bytes);
  return bytes;
}

size_t ReadZeroFilled(TStream& stream, std::span<uint8_t> buffer) {
  std::ranges::fill(buffer, 0);
  return stream.Read(buffer);
}

}  // namespace quendra
