// The accessors of frames that hold one text: comments, lyrics, terms of use and URLs.
#include "id3/frame_text.h"
#include "id3/id3v2_tag.h"

namespace quendra {
namespace {

using enum ID3v2Encoding;

// COMM and USLT bodies share this field order, so one builder serves both. The language goes in as
// three raw bytes, without regard to the encoding, and the description has to precede the content
// because the readers take the fields in the same order.
Bytes BuildContent(ID3v2Encoding encoding, TLanguageID language, std::u16string_view description,
                   std::u16string_view content) {
  return ID3v2BodyWriter(encoding).Put(language).String(description).String(content).Finish();
}

}  // namespace

ID3v2Content TID3v2Tag::GetUnicodeContent(FrameSelector frame) const {
  // A frame without a body yields empty content before a reader is set up.
  const ByteView body = Body(frame);
  if (body.empty()) return {};
  auto in = ID3v2BodyReader::Encoded(body);
  // The braces fix the order of the reads: initialisers in a braced list are evaluated from left
  // to right, which the arguments of an ordinary call are not.
  return {in.Array<3>(), in.ReadEncodedString(), in.ReadEncodedString()};
}

// Only the description is compared, not the language. The index goes to GetUnicodeContent
// unchecked, so the value for "not found" has to be a selector that it accepts.
ID3v2Found<ID3v2Content> TID3v2Tag::FindUnicodeCommentByDescription(Text description) const {
  const int index = FindFrame("COMM", [&](int i) { return SameText(GetUnicodeContent(i).Description, description); });
  return {index, GetUnicodeContent(index)};
}

bool TID3v2Tag::SetUnicodeContent(FrameSelector frame, Text content, TLanguageID language, Text description) {
  return SetBody(frame, BuildContent(UTF16, language, description, content));
}

bool TID3v2Tag::SetUnicodeComment(FrameSelector frame, Text comment, TLanguageID language, Text description) {
  return SetUnicodeContent(frame, comment, language, description);
}

bool TID3v2Tag::SetUnicodeLyrics(FrameSelector frame, Text lyrics, TLanguageID language, Text description) {
  return SetUnicodeContent(frame, lyrics, language, description);
}

bool TID3v2Tag::SetContent(FrameSelector frame, Text content, TLanguageID language, Text description) {
  return SetBody(frame, BuildContent(ANSI, language, description, content));
}

bool TID3v2Tag::SetUTF8Content(FrameSelector frame, Text content, TLanguageID language, Text description) {
  return SetBody(frame, BuildContent(UTF8, language, description, content));
}

// Since the search ignores the language, a comment "Note" in "eng" that is set again as "Note" in
// "deu" is rewritten in place and changes its language; no second frame is added.
bool TID3v2Tag::SetUnicodeCommentByDescription(Text description, TLanguageID language, Text comment) {
  const int index = FoundOrAdded(FindUnicodeCommentByDescription(description).Index, "COMM");
  return SetUnicodeComment(index, comment, language, description);
}

ID3v2Content TID3v2Tag::GetUSER(FrameSelector frame) const {
  const ByteView body = Body(frame);
  if (body.empty()) return {};
  auto in = ID3v2BodyReader::Encoded(body);
  // USER has no description, so that member keeps its default.
  return {.LanguageID = in.Array<3>(), .Text = in.ReadEncodedString()};
}

bool TID3v2Tag::SetUSER(FrameSelector frame, TLanguageID language, Text termsOfUse) {
  // The text is the last field and runs to the end of the body, so it needs no terminator.
  return SetBody(frame, ID3v2BodyWriter(UTF16).Put(language).Unterminated(termsOfUse).Finish());
}

ID3v2DescribedText TID3v2Tag::GetUnicodeUserDefinedURLLink(FrameSelector frame) const {
  auto in = ID3v2BodyReader::Encoded(Body(frame));
  // The encoding applies to the description alone; the URL is read as Latin-1 whatever the
  // encoding is.
  return {in.ReadEncodedString(), in.ReadLatin1String()};
}

ID3v2Found<std::u16string> TID3v2Tag::FindUnicodeUserDefinedURLLinkByDescription(Text description) const {
  const int index = FindCustomFrame(u"WXXX", description);
  return {index, GetUnicodeUserDefinedURLLink(index).Text};
}

// The text setter takes the description first, so the two arguments change places here. Both are
// of type Text, and the compiler would not notice a mix-up.
bool TID3v2Tag::SetUserDefinedURLLink(FrameSelector frame, Text url, Text description) {
  return SetUserDefinedTextInformation(frame, description, url);
}

bool TID3v2Tag::SetUTF8UserDefinedURLLink(FrameSelector frame, Text url, Text description) {
  return SetUTF8UserDefinedTextInformation(frame, description, url);
}

// The URL is put as plain Latin-1 bytes behind the UTF-16 description, which is how
// GetUnicodeUserDefinedURLLink reads it back.
bool TID3v2Tag::SetUnicodeUserDefinedURLLink(FrameSelector frame, Text url, Text description) {
  return SetBody(frame, ID3v2BodyWriter(UTF16).String(description).Put(ToLatin1(url)).Finish());
}

bool TID3v2Tag::SetUnicodeUserDefinedURLLinkByDescription(Text description, Text url) {
  return SetUnicodeUserDefinedURLLink(FoundOrAdded(FindCustomFrame(u"WXXX", description), "WXXX"), url, description);
}

// The body is the URL alone, with no encoding or description in front.
bool TID3v2Tag::SetURL(FrameSelector frame, Text url) { return SetBody(frame, ToLatin1(url)); }

}  // namespace quendra
