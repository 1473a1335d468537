/*
 * Converts frame and language IDs between bytes and text, checks them, and tells what kind of body
 * a frame has. Three-character IDs of ID3v2.2 share the four-byte type with the later ones and are
 * marked by a zero in the last byte. They have a validity check of their own and should be
 * converted before their kind is asked for, because the kinds are told by four-character IDs.
 */
#include "id3/frame_id.h"

#include <algorithm>
#include <span>

#include "id3/frame_text.h"

namespace quendra {
namespace {

// The search goes from top to bottom, so the order of the rows matters only if an old ID were
// listed twice: the first would win.
constexpr struct {
  std::u16string_view old;
  TFrameID id;
} kSuccessors[] = {
    {u"BUF", "RBUF"}, {u"CNT", "PCNT"}, {u"COM", "COMM"}, {u"CRA", "AENC"}, {u"EQU", "EQUA"}, {u"ETC", "ETCO"},
    {u"GEO", "GEOB"}, {u"GP1", "GRP1"}, {u"IPL", "TIPL"}, {u"LNK", "LINK"}, {u"MCI", "MCDI"}, {u"MLL", "MLLT"},
    {u"MVI", "MVIN"}, {u"MVN", "MVNM"}, {u"PIC", "APIC"}, {u"POP", "POPM"}, {u"REV", "RVRB"}, {u"RVA", "RVAD"},
    {u"SLT", "SYLT"}, {u"STC", "SYTC"}, {u"TAL", "TALB"}, {u"TBP", "TBPM"}, {u"TCM", "TCOM"}, {u"TCO", "TCON"},
    {u"TCP", "TCMP"}, {u"TCR", "TCOP"}, {u"TDA", "TDAT"}, {u"TDY", "TDLY"}, {u"TEN", "TENC"}, {u"TFT", "TFLT"},
    {u"TIM", "TIME"}, {u"TKE", "TKEY"}, {u"TLA", "TLAN"}, {u"TLE", "TLEN"}, {u"TMT", "TMED"}, {u"TOA", "TOPE"},
    {u"TOF", "TOFN"}, {u"TOL", "TOLY"}, {u"TOR", "TORY"}, {u"TOT", "TOAL"}, {u"TP1", "TPE1"}, {u"TP2", "TPE2"},
    {u"TP3", "TPE3"}, {u"TP4", "TPE4"}, {u"TPA", "TPOS"}, {u"TPB", "TPUB"}, {u"TRC", "TSRC"}, {u"TRD", "TRDA"},
    {u"TRK", "TRCK"}, {u"TRN", "TRSN"}, {u"TRO", "TRSO"}, {u"TS2", "TSO2"}, {u"TSA", "TSOA"}, {u"TSC", "TSOC"},
    {u"TSI", "TSIZ"}, {u"TSP", "TSOP"}, {u"TSS", "TSSE"}, {u"TST", "TSOT"}, {u"TT1", "TIT1"}, {u"TT2", "TIT2"},
    {u"TT3", "TIT3"}, {u"TXT", "TEXT"}, {u"TXX", "TXXX"}, {u"TYE", "TYER"}, {u"UFI", "UFID"}, {u"ULT", "USLT"},
    {u"WAF", "WOAF"}, {u"WAR", "WOAR"}, {u"WAS", "WOAS"}, {u"WCM", "WCOM"}, {u"WCP", "WCOP"}, {u"WPB", "WPUB"},
    {u"WXX", "WXXX"},
};

// Lower-case letters, spaces and zero bytes are refused.
bool IsIDCharacter(uint8_t byte) { return (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9'); }

}  // namespace

std::u16string FrameIDToString(TFrameID id) { return id.ToText().substr(0, id.bytes[3] == 0 ? 3 : 4); }

bool FrameIDEquals(TFrameID id, std::u16string_view text) {
  std::u16string characters(text);
  // Pads with zeros or cuts to four characters, so "TT2" matches an ID whose last byte is zero.
  characters.resize(id.bytes.size());
  return characters == id.ToText();
}

// The zero at the end of a three-character ID makes it fail here; IsValidFrameID22 does not look
// at that byte.
bool IsValidFrameID(TFrameID id) { return std::ranges::all_of(id.bytes, IsIDCharacter); }

bool IsValidFrameID22(TFrameID id) { return std::ranges::all_of(std::span(id.bytes).first(3), IsIDCharacter); }

TFrameID ConvertFrameID22To23(TFrameID id) {
  for (const auto& successor : kSuccessors)
    if (TFrameID(successor.old) == id) return successor.id;
  // An ID without a successor, such as "CRM", comes back unchanged, still with three characters.
  return id;
}

// The exact IDs have to be tested before the first letter, or "TXXX", "TIPL" and "TMCL" would pass
// for plain text and "WXXX" for a plain URL.
TID3v2FrameKind GetID3v2FrameType(TFrameID id) {
  if (id == "TXXX") return id3v2fkUserDefinedText;
  if (id == "WXXX") return id3v2fkUserDefinedURL;
  if (id == "COMM" || id == "USLT") return id3v2fkContent;
  if (id == "TIPL" || id == "TMCL") return id3v2fkList;
  if (id == "PCNT") return id3v2fkCounter;
  if (id.bytes[0] == 'T') return id3v2fkText;
  return id.bytes[0] == 'W' ? id3v2fkURL : id3v2fkBinary;
}

TLanguageID StringToLanguageID(std::u16string_view text) {
  TLanguageID id = kNoLanguageID;
  // Cutting the text first keeps the copy inside the array. A shorter text such as "de" leaves the
  // last byte as kNoLanguageID has it.
  std::ranges::copy(ToLatin1(text.substr(0, id.size())), id.begin());
  return id;
}

std::u16string LanguageIDToString(TLanguageID id) { return FromLatin1WithoutZeros(id); }

}  // namespace quendra
