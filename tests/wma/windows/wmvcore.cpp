// A stand-in for the Windows Media Format runtime: its two editor interfaces over AsfEditor.
//
// The environment variable QUENDRA_WMVCORE_FAILS names a call that is to fail.
#include <windows.h>
// These need windows.h before them.
#include <nserror.h>
#include <wmsdkidl.h>

#include <algorithm>
#include <cstring>

#include "wma/asf_editor.h"
#include "wma/wma_picture.h"

namespace quendra {
namespace {

using RuntimeType = ::WMT_ATTR_DATATYPE;

// Reads the variable at each call, so a test can switch the failing call while the module stays
// loaded. With the variable unset, the zeroed buffer matches none of the names passed here.
bool Fails(std::string_view call) {
  char name[64] = {};
  GetEnvironmentVariableA("QUENDRA_WMVCORE_FAILS", name, sizeof name);
  return call == name;
}

// WCHAR has 16 bits on Windows, as char16_t has. The view ends at the terminator and owns nothing,
// so the text must outlive it.
std::u16string_view Text(const WCHAR* text) { return reinterpret_cast<const char16_t*>(text); }

HRESULT ToResult(WMAEdit edit) {
  if (edit == WMAEdit::Done) return S_OK;
  return edit == WMAEdit::ReadOnly ? NS_E_ATTRIBUTE_READ_ONLY : E_INVALIDARG;
}

// Without a buffer, tells the length only.
template <class Items, class Item, class Length>
bool Give(const Items& items, Item* buffer, Length* length) {
  // The needed length is stored even when the copy is refused: with room for 4 and 6 items to
  // give, the caller gets false and a length of 6, and nothing is written to the buffer.
  const size_t capacity = std::exchange(*length, items.size());
  if (buffer == nullptr) return true;
  if (capacity < items.size()) return false;
  std::ranges::copy(items, buffer);
  return true;
}

#pragma pack(push, 1)
// Packing puts the description's address right behind the single type byte. With 8-byte pointers
// the record takes 8 + 1 + 8 + 4 + 8 = 29 bytes; default alignment would spread the fields and
// misread every address after the type.
struct PictureRecord {
  const uint8_t* mimeType;
  uint8_t pictureType;
  const uint8_t* description;
  uint32_t size;
  const uint8_t* data;
};
#pragma pack(pop)

// The runtime reads a picture through its addresses, so stale ones must not get by here.
bool HasValidAddresses(ByteView value) {
  const auto parts = ParseWMAPicture(value);
  if (!parts) return false;
  PictureRecord record{};
  std::memcpy(&record, value.data(), sizeof record);
  // The addresses match only when they name the very places in this buffer where parsing found the
  // parts, so a value that was copied without renewing them is refused.
  return record.mimeType == parts->MIMEType.data() && record.description == parts->Description.data() &&
         record.data == parts->Data.data();
}

// One object with one reference count serves both interfaces, so it lives until the last pointer
// to either is released. Open starts with read access, and the first edit moves the same AsfEditor
// to update access through Updating.
class Editor final : public IWMMetadataEditor, public IWMHeaderInfo3 {
 public:
  HRESULT WINAPI QueryInterface(REFIID id, void** object) override {
    *object = nullptr;
    // Both bases derive from IUnknown. COM identifies an object by its IUnknown pointer, so that
    // request must get the same base each time.
    if (id == __uuidof(IUnknown) || id == __uuidof(IWMMetadataEditor)) *object = static_cast<IWMMetadataEditor*>(this);
    if (id == __uuidof(IWMHeaderInfo3) && !Fails("QueryInterface")) *object = static_cast<IWMHeaderInfo3*>(this);
    if (*object == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG WINAPI AddRef() override { return ++references_; }
  ULONG WINAPI Release() override {
    if (--references_ > 0) return references_;
    delete this;
    // The count is gone together with the object, so zero is returned as a literal.
    return 0;
  }

  HRESULT WINAPI Open(const WCHAR* fileName) override {
    fileName_ = Text(fileName);
    // An editor opened again must not take its earlier update access as valid for the new file.
    updating_ = false;
    return editor_.Open(fileName_, WMAAccess::Read) ? S_OK : NS_E_INVALID_DATA;
  }
  HRESULT WINAPI Close() override { return S_OK; }
  // A requested failure stops before Updating, so AsfEditor's Flush is not reached.
  HRESULT WINAPI Flush() override { return !Fails("Flush") && Updating().Flush() ? S_OK : E_FAIL; }

  HRESULT WINAPI GetCodecInfo(DWORD, WORD* nameLength, WCHAR* name, WORD* descriptionLength, WCHAR* description,
                              WMT_CODEC_INFO_TYPE*, WORD*, BYTE*) override {
    const WMACodecInfo codec = editor_.GetCodecInfo();
    // The appended null makes the reported lengths count the terminator. A caller that passes two
    // null buffers learns both lengths in one call.
    const bool fits =
        Give(codec.name + u'\0', name, nameLength) && Give(codec.description + u'\0', description, descriptionLength);
    return fits ? S_OK : NS_E_SDK_BUFFERTOOSMALL;
  }

  HRESULT WINAPI GetAttributeCountEx(WORD stream, WORD* count) override {
    const auto found = editor_.GetAttributeCount();
    // A count above 65535 fails here instead of being cut to the WORD that the interface offers.
    if (stream != 0 || !found || !std::in_range<WORD>(*found) || Fails("GetAttributeCountEx")) return E_FAIL;
    *count = *found;
    return S_OK;
  }

  HRESULT WINAPI GetAttributeIndices(WORD, LPCWSTR name, WORD*, WORD* indices, WORD* count) override {
    // A null buffer asks for the number of matches; the next call brings room for that many.
    return Give(editor_.GetAttributeIndices(Text(name)), indices, count) ? S_OK : NS_E_SDK_BUFFERTOOSMALL;
  }

  HRESULT WINAPI GetAttributeByIndexEx(WORD stream, WORD index, LPWSTR name, WORD* nameLength, RuntimeType* type,
                                       WORD* language, BYTE* value, DWORD* size) override {
    const WMAAttribute* attribute = editor_.AttributeAt(index);
    if (stream != 0 || attribute == nullptr) return NS_E_INVALID_REQUEST;
    *type = static_cast<RuntimeType>(attribute->type);
    *language = 0;
    // The name's length counts its terminator, while the value's length is just its stored bytes.
    const bool fits = Give(attribute->name + u'\0', name, nameLength) && Give(attribute->value, value, size);
    return fits ? S_OK : NS_E_SDK_BUFFERTOOSMALL;
  }

  HRESULT WINAPI AddAttribute(WORD stream, LPCWSTR name, WORD*, RuntimeType type, WORD language, const BYTE* value,
                              DWORD size) override {
    if (stream != 0 || language != 0 || Fails("AddAttribute")) return NS_E_INVALID_REQUEST;
    // This runs before Updating, so a picture with stale addresses is refused without opening the
    // file for update.
    if (Text(name) == kWMAPictureName && !HasValidAddresses({value, size})) return E_POINTER;
    // The cast goes from the SDK's type enumeration, which RuntimeType names, to the library's own
    // enumeration of the same name.
    return ToResult(Updating().AddAttribute(Text(name), static_cast<WMT_ATTR_DATATYPE>(type), {value, size}));
  }

  HRESULT WINAPI DeleteAttribute(WORD stream, WORD index) override {
    if (stream != 0 || Fails("DeleteAttribute")) return NS_E_INVALID_REQUEST;
    return ToResult(Updating().DeleteAttribute(index));
  }

  // The interfaces are abstract, so Editor can be created only if these exist too. Code under test
  // that starts to use one gets E_NOTIMPL until it is written here.
  HRESULT WINAPI GetAttributeCount(WORD, WORD*) override { return E_NOTIMPL; }
  HRESULT WINAPI GetAttributeByIndex(WORD, WORD*, WCHAR*, WORD*, RuntimeType*, BYTE*, WORD*) override {
    return E_NOTIMPL;
  }
  HRESULT WINAPI GetAttributeByName(WORD*, LPCWSTR, RuntimeType*, BYTE*, WORD*) override { return E_NOTIMPL; }
  HRESULT WINAPI SetAttribute(WORD, LPCWSTR, RuntimeType, const BYTE*, WORD) override { return E_NOTIMPL; }
  HRESULT WINAPI ModifyAttribute(WORD, WORD, RuntimeType, WORD, const BYTE*, DWORD) override { return E_NOTIMPL; }
  HRESULT WINAPI GetMarkerCount(WORD*) override { return E_NOTIMPL; }
  HRESULT WINAPI GetMarker(WORD, WCHAR*, WORD*, QWORD*) override { return E_NOTIMPL; }
  HRESULT WINAPI AddMarker(LPCWSTR, QWORD) override { return E_NOTIMPL; }
  HRESULT WINAPI RemoveMarker(WORD) override { return E_NOTIMPL; }
  HRESULT WINAPI GetScriptCount(WORD*) override { return E_NOTIMPL; }
  HRESULT WINAPI GetScript(WORD, WCHAR*, WORD*, WCHAR*, WORD*, QWORD*) override { return E_NOTIMPL; }
  HRESULT WINAPI AddScript(LPCWSTR, LPCWSTR, QWORD) override { return E_NOTIMPL; }
  HRESULT WINAPI RemoveScript(WORD) override { return E_NOTIMPL; }
  HRESULT WINAPI GetCodecInfoCount(DWORD*) override { return E_NOTIMPL; }
  HRESULT WINAPI AddCodecInfo(LPCWSTR, LPCWSTR, WMT_CODEC_INFO_TYPE, WORD, BYTE*) override { return E_NOTIMPL; }

 private:
  // Open is not told whether changes will follow, so the first one opens the file again.
  AsfEditor& Updating() {
    // The exchange sets the flag on the first edit, so later edits and the flush work on the same
    // opened editor.
    if (!std::exchange(updating_, true)) editor_.Open(fileName_, WMAAccess::Update);
    return editor_;
  }

  // Starts at one for the pointer that WMCreateEditor hands out; its receiver must release it.
  ULONG references_ = 1;
  // A copy, since Updating needs the name after the caller's string may be gone.
  std::u16string fileName_;
  bool updating_ = false;
  AsfEditor editor_;
};

}  // namespace
}  // namespace quendra

// C linkage keeps C++ mangling out of the exported name. On the requested failure, the caller's
// pointer is left untouched.
extern "C" __declspec(dllexport) HRESULT WINAPI WMCreateEditor(IWMMetadataEditor** editor) {
  if (quendra::Fails("WMCreateEditor")) return E_NOTIMPL;
  *editor = new quendra::Editor;
  return S_OK;
}
