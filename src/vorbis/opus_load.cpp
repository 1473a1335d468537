// Loading the comments and the audio attributes of an Ogg Vorbis, Opus or Theora stream.
#include <algorithm>

#include "streams/byte_reader.h"
#include "streams/tag_markers.h"
#include "vorbis/opus_tag.h"

namespace quendra {
namespace {

// Opus counts samples at this rate, whatever that of its input was.
constexpr double kOpusGranuleRate = 48000;
// Few pages are larger.
constexpr int64_t kUsualPageSize = 16 << 10;

// The offset of the last capture pattern within the last `size` bytes.
std::optional<int64_t> FindLastPage(TStream& stream, int64_t size) {
  const int64_t start = std::max<int64_t>(stream.Size() - size, 0);
  const Bytes tail = stream.BytesUpTo(start, size);
  const std::string_view text = AsChars(tail);
  const std::string_view pattern = AsChars(kOggCapturePattern.bytes);
  std::optional<int64_t> last;
  // A search forward is many times faster than one backward.
  for (size_t at = text.find(pattern); at != text.npos; at = text.find(pattern, at + 1)) last = start + at;
  return last;
}

// What a save keeps of the bytes behind the last field.
ByteView TrailerOf(TOggFormat format, ByteView rest) {
  if (rest.empty()) return {};
  // RFC 7845 calls them padding when the lowest bit is clear.
  if (format == ofOpus) return (rest.front() & 1) != 0 ? rest : ByteView();
  if (format == ofVorbis) rest = rest.subspan(1);  // The framing byte.
  return {std::ranges::find_if(rest, [](uint8_t byte) { return byte != 0; }), rest.end()};
}

// A Vorbis packet ends with its framing bit set. Without it the packet is damaged, and a save would drop what stands
// there. (Opus calls such bytes padding.)
bool DropsData(TOggFormat format, ByteView rest) {
  return format == ofVorbis && !rest.empty() && (rest.front() & 1) == 0;
}

int64_t SumOfPageBodies(TStream& stream, int64_t offset) {
  int64_t sum = 0;
  for (auto page = ReadOggPage(stream, offset); page; page = ReadOggPage(stream, page->end))
    sum += page->end - page->body;
  return sum;
}

}  // namespace

OggResult TOpusTag::LoadFromFile(std::u16string_view fileName) {
  // The view may be of FileName, which a load clears.
  std::u16string name(fileName);
  auto file = OpenForReading(name);
  if (!file) {
    Clear();
    return OggResult::CannotOpen;
  }
  const OggResult result = LoadFromStream(*file);
  if (result == OggResult::Ok) FileName = std::move(name);
  return result;
}

OggResult TOpusTag::LoadFromStream(TStream& stream) try {
  Clear();
  // Most inputs are no Ogg and tell it by a few bytes, which need no blocks of pages.
  if (!stream.Matches(GetLeadingID3v2Size(stream), "OggS")) return OggResult::Unexpected;
  OggPageSource pages(stream);
  const OggResult result = GetInfo(pages);
  // The fields in front of damage are shown, and the report refuses a save over them.
  Loaded = result == OggResult::Ok || (result == OggResult::Corrupt && Count() > 0);
  return result;
} catch (const std::bad_alloc&) {
  // Running out of memory is no property of the file, and the handle tells it apart.
  throw;
} catch (const std::exception&) {
  Report.Stop(LoadStop::Damaged);
  return OggResult::Unexpected;
}

OggResult TOpusTag::GetInfo(TStream& stream) {
  Info.FileSize = stream.Size();
  Info.ID3v2Size = GetLeadingID3v2Size(stream);
  const auto first = ReadOggPage(stream, Info.ID3v2Size);
  if (!first) return OggResult::Unexpected;
  FirstOGGPage = stream.BytesAt(first->body, first->end - first->body);
  const auto found = FindOggCommentPage(stream, Info.ID3v2Size);
  if (!found) return OggResult::Unexpected;
  Format = found->format;
  if (Format == ofOpus) ReadOpusIdHeader(stream);
  if (Format == ofVorbis) ReadVorbisIdHeader(stream);

  OggPacketReader packets(stream, found->page.offset, found->page.header.Serial);
  const OggResult result = ReadTag(packets.Next().value());
  OggPageRun run = packets.Run();
  Info.SPagePos = found->page.offset;
  Info.TagEndPos = run.End();
  Info.HeaderOggPageCount = found->pagesBefore + packets.PagesRead();
  VorbisData = std::move(run.carried);

  if (ParsePlayTime && Format != ofTheora) {
    Info.SampleCount = FindLastOggPageGranule(stream);
    Info.PlayTime = CalculatePlayTime();
    Info.BitRate = CalculateBitRate(stream);
  }
  return result;
}

OggResult TOpusTag::ReadTag(ByteView packet) {
  const VorbisCommentList list = AdoptPacket(packet);
  Info.TagCount = list.declaredCount;
  for (const VorbisField& field : list.fields) AddField(field);
  Report.Stop(list.stop);
  if (list.CountsTooFew() || (list.stop == LoadStop::None && DropsData(Format, list.rest)))
    Report.Stop(LoadStop::Damaged);
  return list.stop == LoadStop::Damaged ? OggResult::Corrupt : OggResult::Ok;
}

// Takes from a comment packet what a save keeps of it, which is everything but the fields.
VorbisCommentList TOpusTag::AdoptPacket(ByteView packet) {
  ByteReader in = ByteReader::ZeroFilled(packet);
  in.Skip(OggCommentMagic(Format).size());
  auto list = VorbisCommentList::Parse(in.TakeRest(), VorbisCommentList::NegativeLength::Damage);
  // The vendor string is direct at the boundary, and lives until it changes.
  if (std::u16string vendor = FromUTF8(list.vendor); !vendor.empty() && vendor != VendorString)
    VendorString = std::move(vendor);
  packetTrailer_ = ToBytes(TrailerOf(Format, list.rest));
  return list;
}

void TOpusTag::ReadOpusIdHeader(TStream& stream) {
  Info.OpusParameters = TOpusHeader::Read(stream, Info.ID3v2Size + kOggFirstPacketOffset);
}

void TOpusTag::ReadVorbisIdHeader(TStream& stream) {
  Info.VorbisParameters = TVorbisHeader::Read(stream, Info.ID3v2Size + kOggFirstPacketOffset);
}

int64_t TOpusTag::FindLastOggPageGranule(TStream& stream) {
  for (const int64_t size : {kUsualPageSize, kOggMaxPageSize})
    if (const auto offset = FindLastPage(stream, size)) return ReadOggHeader(stream, *offset).AbsolutePosition;
  return 0;
}

double TOpusTag::CalculatePlayTime() const {
  if (Format == ofOpus) return Quotient(std::max<int64_t>(Info.SampleCount, 0), kOpusGranuleRate);
  if (Format != ofVorbis) return 0;
  const TVorbisHeader& header = Info.VorbisParameters;
  if (Info.SampleCount > 0) return Quotient(Info.SampleCount, std::max(header.SampleRate, 0));
  // Without a last page there is only an estimate. The nominal bit rate is that of all channels together.
  if (header.BitRateNominal <= 0 || header.ChannelMode == 0) return 0;
  return Quotient(Info.FileSize - Info.ID3v2Size, header.BitRateNominal) * 8;
}

int32_t TOpusTag::CalculateBitRate(TStream& stream) const {
  const int32_t nominal = Info.VorbisParameters.BitRateNominal;
  // Encoders write -1 where there is no nominal rate, which the bytes and the play time then give.
  if (Format == ofVorbis && nominal > 0) return nominal / 1000;
  const int64_t size = DeepOpusBitRateScan ? SumOfPageBodies(stream, Info.TagEndPos) : Info.FileSize - Info.TagEndPos;
  return Round<int32_t>(KilobitsPerSecond(size, Info.PlayTime));
}

}  // namespace quendra
