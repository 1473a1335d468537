#include "vorbis/ogg_headers.h"

#include "streams/byte_reader.h"

namespace quendra {
namespace {

constexpr std::string_view kOpusIdMagic = "OpusHead";
constexpr std::string_view kVorbisIdMagic = "\x01vorbis";

constexpr struct {
  TOggFormat format;
  std::string_view magic;
  // A sound file has its comments on the second page. In a video the first pages of its other streams come between.
  int maxPagesBefore;
} kCommentPackets[] = {{ofOpus, "OpusTags", 1}, {ofVorbis, "\x03vorbis", 1}, {ofTheora, "\x81theora", 18}};

constexpr int kPagesSearched = 19;

TOggFormat CommentFormat(TStream& stream, const OggPage& page, int pagesBefore) {
  HeaderReader<8> in(stream, page.body);
  for (const auto& [format, magic, maxPagesBefore] : kCommentPackets)
    if (pagesBefore <= maxPagesBefore && page.end - page.body >= std::ssize(magic) && in.Accept(magic)) return format;
  return ofUnknown;
}

}  // namespace

// An identification header that the stream cuts short gives attributes of 0, which say "unknown"; the comments, which
// stand on later pages, are not affected, so these two keep the zeros.
TOpusHeader TOpusHeader::Read(TStream& stream, int64_t offset) {
  ZeroFilledHeaderReader<19> in(stream, offset);
  in.Skip(kOpusIdMagic.size());
  TOpusHeader header;
  header.BitstreamVersion = in.U8();
  header.ChannelCount = in.U8();
  header.PreSkip = in.U16LE();
  header.SampleRate = in.U32LE();
  header.OutputGain = in.U16LE();
  header.MappingFamily = in.U8();
  return header;
}

Bytes TOpusHeader::Build() const {
  ByteWriter out;
  out.Put(kOpusIdMagic).U8(BitstreamVersion).U8(ChannelCount).U16LE(PreSkip);
  return out.U32LE(SampleRate).U16LE(OutputGain).U8(MappingFamily).Finish();
}

TVorbisHeader TVorbisHeader::Read(TStream& stream, int64_t offset) {
  ZeroFilledHeaderReader<30> in(stream, offset);
  in.Skip(kVorbisIdMagic.size());
  TVorbisHeader header;
  header.BitstreamVersion = in.Array<4>();
  header.ChannelMode = in.U8();
  header.SampleRate = static_cast<int32_t>(in.U32LE());
  header.BitRateMaximal = static_cast<int32_t>(in.U32LE());
  header.BitRateNominal = static_cast<int32_t>(in.U32LE());
  header.BitRateMinimal = static_cast<int32_t>(in.U32LE());
  header.BlockSize = in.U8();
  header.StopFlag = in.U8();
  return header;
}

std::string_view OggCommentMagic(TOggFormat format) {
  for (const auto& packet : kCommentPackets)
    if (packet.format == format) return packet.magic;
  return {};
}

std::optional<OggCommentPage> FindOggCommentPage(TStream& stream, int64_t start) {
  auto page = ReadOggPage(stream, start);
  for (int pagesBefore = 1; page && pagesBefore < kPagesSearched; ++pagesBefore) {
    page = ReadOggPage(stream, page->end);
    if (!page) break;
    if (const TOggFormat format = CommentFormat(stream, *page, pagesBefore); format != ofUnknown)
      return OggCommentPage{format, *page, pagesBefore};
  }
  return std::nullopt;
}

}  // namespace quendra
