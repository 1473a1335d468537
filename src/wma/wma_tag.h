// The WMA codec: the attributes in the header of an ASF file, read and written through a metadata editor.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "streams/load_report.h"
#include "streams/named_frames.h"
#include "wma/wma_editor.h"
#include "wma/wma_frame.h"

namespace quendra {

struct WMACoverArtInfo {
  std::u16string MIMEType;
  uint8_t PictureType = 0;
  std::u16string Description;
  uint32_t CoverArtSize = 0;
};

struct WMACoverArt : WMACoverArtInfo {
  Bytes PictureStream;
};

class TWMATag : public NamedFrames<TWMATag, TWMATagFrame> {
 public:
  // The file size and the option stay.
  void Clear();
  // Copies the file name, Loaded and the frames.
  void Assign(const TWMATag& source);

  // The attributes that the editor computes become frames too, so every ASF file counts as loaded.
  WMAResult LoadFromFile(std::u16string_view fileName);
  // Saves opening the file again. After false it is for LoadFromFile to try.
  bool LoadFromOpenFile(std::u16string_view fileName, TStream& file);
  // The same, without noting the file's name and size.
  WMAResult LoadTags(std::u16string_view fileName);
  // The file's attributes become the frames that have a value, the editor's read-only ones aside. When the editor
  // refuses any other, nothing is written.
  WMAResult SaveToFile(std::u16string_view fileName);
  // These three work on an editor that is open.
  WMAResult LoadFromEditor(WMAEditor& editor);
  WMAResult SaveToEditor(WMAEditor& editor);
  static int GetAttribIndex(WMAEditor& editor, std::u16string_view attrib);

  // These ignore the case of all letters, FrameExists and DeleteFrameByName that of A to Z only.
  int64_t ReadAsInteger(std::u16string_view name) const;
  // A frame that is not text is shown as its integer.
  std::u16string ReadFrameByNameAsText(std::u16string_view name) const;
  StringList ReadFrameByNameAsList(std::u16string_view name) const;
  // The values of a text: those between zeros that are not empty.
  static StringList ValuesOf(std::u16string_view text);
  // A text may hold several values between zeros, as ID3v2 and APEv2 keep them. An attribute holds one, so each goes
  // into an attribute of its own: the frames of that name in turn, and then new ones. The empty text deletes the
  // first frame.
  void SetTextFrameText(std::u16string_view name, std::u16string_view text);
  // Gives the index of the first new frame.
  int AddTextFrame(std::u16string_view name, std::u16string_view text);
  void SetAsInteger(std::u16string_view name, int64_t value, WMT_ATTR_DATATYPE format);
  void SetListFrameText(std::u16string_view name, const StringList& list);

  // The indices are those of frames. Adding gives the new frame's, or -1.
  int AddCoverArtFrame(ByteView picture, std::u16string_view mimeType, uint8_t pictureType,
                       std::u16string_view description);
  bool SetCoverArtFrame(int index, ByteView picture, std::u16string_view mimeType, uint8_t pictureType,
                        std::u16string_view description);
  // Nothing unless the frame is binary and holds a whole picture.
  std::optional<WMACoverArt> GetCoverArtFromFrame(int index) const;
  std::optional<WMACoverArtInfo> GetCoverArtInfo(int index) const;
  std::optional<WMACoverArtPointer> GetCoverArtInfoPointer(int index) const;
  // Makes the addresses in the value point to where it now is.
  bool ValidatePictureFrame(int index);

  // An estimate.
  int64_t CalculateTagSize() const;
  // -1 for a file that does not exist.
  static int64_t GetFileSizeByName(std::u16string_view fileName);

  int64_t FileSize() const { return fileSize_; }
  const std::u16string& CodecInfo() const { return codec_.name; }
  const std::u16string& CodecDescription() const { return codec_.description; }

  // In milliseconds.
  int64_t Duration() const;
  // In units of 1024 bits a second.
  int32_t BitRate() const;
  int64_t GetReportedFileSize() const { return ReadAsInteger(u"FileSize"); }
  int64_t CurrentBitrate() const { return ReadAsInteger(u"CurrentBitrate"); }
  int64_t OptimalBitrate() const { return ReadAsInteger(u"OptimalBitrate"); }
  int64_t NumberOfFrames() const { return ReadAsInteger(u"NumberOfFrames"); }
  std::u16string SignatureName() const { return ReadFrameByNameAsText(u"Signature_Name"); }
  bool Seekable() const { return ReadAsInteger(u"Seekable") > 0; }
  bool Stridable() const { return ReadAsInteger(u"Stridable") > 0; }
  bool Broadcast() const { return ReadAsInteger(u"Broadcast") > 0; }
  bool IsProtected() const { return ReadAsInteger(u"Is_Protected") > 0; }
  bool IsTrusted() const { return ReadAsInteger(u"Is_Trusted") > 0; }
  bool HasAudio() const { return ReadAsInteger(u"HasAudio") > 0; }
  bool HasImage() const { return ReadAsInteger(u"HasImage") > 0; }
  bool HasScript() const { return ReadAsInteger(u"HasScript") > 0; }
  bool HasVideo() const { return ReadAsInteger(u"HasVideo") > 0; }
  bool HasAttachedImages() const { return ReadAsInteger(u"HasAttachedImages") > 0; }
  bool HasArbitraryDataStream() const { return ReadAsInteger(u"HasArbitraryDataStream") > 0; }
  bool HasFileTransferStream() const { return ReadAsInteger(u"HasFileTransferStream") > 0; }
  bool CanSkipBackward() const { return ReadAsInteger(u"Can_Skip_Backward") > 0; }
  bool CanSkipForward() const { return ReadAsInteger(u"Can_Skip_Forward") > 0; }
  bool ContainerFormat() const { return ReadAsInteger(u"WM/ContainerFormat") > 0; }

  std::u16string FileName;
  bool Loaded = false;
  // Whether the load read all that the tag holds.
  LoadReport Report;
  // Shows "WM/SharedUserRating" on a scale up to 255; the file's ends at 99.
  bool NormalizeRatingTo255 = false;

 private:
  int FindInAnyCase(std::u16string_view name, int from = 0) const;
  TWMATagFrame& FindOrAddInAnyCase(std::u16string_view name);
  bool IsScaledRating(const TWMATagFrame& frame) const;
  WMAResult Load(std::u16string_view fileName);
  void AddLoadedFrame(WMAAttribute attribute);
  WMAEdit AddToEditor(WMAEditor& editor, TWMATagFrame& frame) const;

  int64_t fileSize_ = 0;
  WMACodecInfo codec_;
};

}  // namespace quendra
