/*
 * Turns an item's raw bytes into text and back, either as one string with a zero byte behind it or
 * as a list whose names and values stand on lines of their own. The setters replace the whole
 * content, while the getters return nothing unless the format is text.
 */
#include "streams/byte_writer.h"
#include "streams/name_value.h"
#include "wav/wav_tag.h"

namespace quendra {

std::u16string TWAVTagFrame::GetAsText() const { return IsText() ? ReadFixedTextField(Stream) : std::u16string(); }

void TWAVTagFrame::SetAsText(std::u16string_view text) {
  if (text.empty()) {
    // Format is left alone here, so an item of unknown format stays unknown.
    Stream.clear();
    return;
  }
  Stream = ByteWriter().Put(StringToANSIOrUTF8Bytes(text)).U8(0).Finish();
  Format = TWAVTagFrameFormat::ffText;
}

StringList TWAVTagFrame::GetAsList() const {
  if (!IsText()) return {};
  StringList list;
  for (ByteReader in(Stream); !in.AtEnd();) {
    // SetAsList stores "a=b" as the line "a", the line "b" and a zero byte, which is met here,
    // where the next name would start.
    if (in.Peek().front() == 0) {
      in.Skip(1);
      continue;
    }
    const std::u16string name = ReadFixedTextField(TakeLine(in));
    list.push_back(JoinNameValue(name, ReadFixedTextField(TakeLine(in))));
  }
  return list;
}

void TWAVTagFrame::SetAsList(const StringList& list) {
  ByteWriter out;
  for (const std::u16string& entry : list) {
    const auto [name, value] = SplitNameValue(entry);
    out.Put(StringToANSIOrUTF8Bytes(name)).Put("\r\n").Put(StringToANSIOrUTF8Bytes(value)).Put("\r\n").U8(0);
  }
  Stream = out.Finish();
  Format = TWAVTagFrameFormat::ffText;
}

void TWAVTagFrame::Clear() {
  Stream.clear();
  Format = TWAVTagFrameFormat::ffUnknown;
}

void TWAVTagFrame::Assign(const TWAVTagFrame& source) {
  Stream = source.Stream;
  Format = source.Format;
}

}  // namespace quendra
