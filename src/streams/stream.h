// The seekable byte stream that the codecs read and write.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>

#include "platform/bytes.h"

namespace quendra {

// The data ends early, or a value does not fit its field.
class EStreamError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

// The operations that take an offset leave the position alone; parsers prefer them for that reason.
// No read allocates more than the stream holds, except BytesOrZeros, which is for layouts of a fixed size.
class TStream {
 public:
  virtual ~TStream() = default;

  virtual int64_t Size() const = 0;
  // Cuts, or extends with zeros.
  virtual void SetSize(int64_t size) = 0;
  // Gives fewer bytes at the end, and none at an offset outside the stream.
  virtual size_t ReadAt(int64_t offset, std::span<uint8_t> buffer) = 0;
  // Writes all the bytes, or raises.
  virtual void WriteAt(int64_t offset, ByteView bytes) = 0;
  virtual void Flush() {}
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin);

  int64_t Position() const { return position_; }
  void SetPosition(int64_t position) { Seek(position, soBeginning); }

  size_t Read(std::span<uint8_t> buffer);
  // Everything from the position on.
  Bytes ReadRest();
  size_t Write(ByteView bytes);
  // These raise when fewer bytes move.
  void ReadBuffer(std::span<uint8_t> buffer);
  void WriteBuffer(ByteView bytes) { Write(bytes); }

  // Writes `count` bytes of `source`, from `offset` on, at this stream's position; raises when they are not there.
  virtual void CopyRange(TStream& source, int64_t offset, int64_t count);
  // Copies from the source's position, but for a count of 0 the whole source. A computed count belongs in CopyRange.
  void CopyFrom(TStream& source, int64_t count);

  bool Holds(int64_t offset, uint64_t count) const;
  bool Matches(int64_t offset, std::string_view marker);
  // Exactly `count` bytes; raises when they are not there.
  Bytes BytesAt(int64_t offset, uint64_t count);
  // As many of the `count` bytes as are there.
  Bytes BytesUpTo(int64_t offset, uint64_t count);
  // Exactly `count` bytes, zeros for those that are not there.
  Bytes BytesOrZeros(int64_t offset, size_t count);

 protected:
  TStream() = default;
  TStream(TStream&&) = default;
  TStream& operator=(TStream&&) = default;

 private:
  int64_t position_ = 0;
};

// Reads at the position and fills up with zeros; returns the number of bytes that were there.
size_t ReadZeroFilled(TStream& stream, std::span<uint8_t> buffer);

}  // namespace quendra
