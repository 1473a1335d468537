/*
 * Both streams read through one bounded copy; writes grow the owned bytes but throw for the
 * read-only view.
 */
#include "streams/memory_stream.h"

#include <algorithm>

#include "streams/file_stream.h"

namespace quendra {
namespace {

size_t CopyOut(ByteView block, int64_t offset, std::span<uint8_t> buffer) {
  if (offset < 0 || offset >= std::ssize(block)) return 0;
  // Cannot wrap after the check above; with 10 bytes held, 8 asked for at offset 6 give 4.
  const size_t count = std::min<size_t>(buffer.size(), block.size() - offset);
  std::copy_n(block.begin() + offset, count, buffer.begin());
  return count;
}

[[noreturn]] void RefuseWrite() { throw EStreamError("TReadMemoryStream does not support Write()."); }

}  // namespace

// The file is read before the assignment, so an exception while reading leaves the old bytes in
// place.
void TMemoryStream::LoadFromFile(std::u16string_view fileName) { *this = TMemoryStream(ReadWholeFile(fileName)); }

void TMemoryStream::SaveToFile(std::u16string_view fileName) const { WriteWholeFile(fileName, bytes_); }

size_t TMemoryStream::ReadAt(int64_t offset, std::span<uint8_t> buffer) { return CopyOut(bytes_, offset, buffer); }

void TMemoryStream::WriteAt(int64_t offset, ByteView bytes) {
  if (offset < 0) throw EStreamError("A write before the start of the stream.");
  const auto at = static_cast<size_t>(offset);
  // Only a gap is zero-filled: with 10 bytes held, a write at offset 12 adds 2 zeros first. At
  // offset 8, 4 bytes overwrite 2 and append 2.
  if (at > bytes_.size()) bytes_.resize(at);
  // What lies beyond the end is appended, not first filled with zeros; both copies go as one block each.
  const size_t inside = std::min(bytes.size(), bytes_.size() - at);
  std::copy_n(bytes.data(), inside, bytes_.data() + at);
  bytes_.insert(bytes_.end(), bytes.begin() + static_cast<ptrdiff_t>(inside), bytes.end());
}

void TReadMemoryStream::SetSize(int64_t) { RefuseWrite(); }

size_t TReadMemoryStream::ReadAt(int64_t offset, std::span<uint8_t> buffer) { return CopyOut(block_, offset, buffer); }

void TReadMemoryStream::WriteAt(int64_t, ByteView) { RefuseWrite(); }

}  // namespace quendra
