#include "streams/memory_stream.h"

#include <algorithm>

#include "streams/file_stream.h"

namespace quendra {
namespace {

size_t CopyOut(ByteView block, int64_t offset, std::span<uint8_t> buffer) {
  if (offset < 0 || offset >= std::ssize(block)) return 0;
  const size_t count = std::min<size_t>(buffer.size(), block.size() - offset);
  std::copy_n(block.begin() + offset, count, buffer.begin());
  return count;
}

[[noreturn]] void RefuseWrite() { throw EStreamError("TReadMemoryStream does not support Write()."); }

}  // namespace

void TMemoryStream::LoadFromFile(std::u16string_view fileName) { *this = TMemoryStream(ReadWholeFile(fileName)); }

void TMemoryStream::SaveToFile(std::u16string_view fileName) const { WriteWholeFile(fileName, bytes_); }

size_t TMemoryStream::ReadAt(int64_t offset, std::span<uint8_t> buffer) { return CopyOut(bytes_, offset, buffer); }

void TMemoryStream::WriteAt(int64_t offset, ByteView bytes) {
  if (offset < 0) throw EStreamError("A write before the start of the stream.");
  if (!Holds(offset, bytes.size())) bytes_.resize(offset + bytes.size());
  std::ranges::copy(bytes, bytes_.begin() + offset);
}

void TReadMemoryStream::SetSize(int64_t) { RefuseWrite(); }

size_t TReadMemoryStream::ReadAt(int64_t offset, std::span<uint8_t> buffer) { return CopyOut(block_, offset, buffer); }

void TReadMemoryStream::WriteAt(int64_t, ByteView) { RefuseWrite(); }

}  // namespace quendra
