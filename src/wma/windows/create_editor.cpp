// The metadata editor of the Windows Media Format runtime, which is bound at run time.
#include <windows.h>
// These need windows.h before them.
#include <nserror.h>
#include <wmsdkidl.h>
#include <wrl/client.h>

#include <mutex>

#include "platform/module.h"
#include "platform/windows/wide.h"
#include "wma/asf_editor.h"
#include "wma/wma_editor.h"

namespace quendra {
namespace {

using Microsoft::WRL::ComPtr;

// The stream number 0 addresses the attributes of the file as a whole.
constexpr WORD kWholeFile = 0;
constexpr WORD kAllStreams = 0xFFFF;
constexpr WORD kDefaultLanguage = 0;

// Null when the module is missing, and the next call then tries again. It stays until the library is unloaded.
const Module* Runtime() {
  // The lock covers both the test and the load, so two threads cannot assign the module at once.
  // Once loaded it is not replaced, which keeps the returned pointer valid after the lock is
  // released.
  static std::mutex mutex;
  static Module module;
  const std::lock_guard lock(mutex);
  if (!module) module = Module::Load("WMVCORE.DLL");
  return module ? &module : nullptr;
}

// Read-only is kept apart from the other failures because a save accepts it for an attribute of
// whatever name, but accepts a refusal just for the known computed names.
WMAEdit ToEdit(HRESULT result) {
  if (SUCCEEDED(result)) return WMAEdit::Done;
  return result == NS_E_ATTRIBUTE_READ_ONLY ? WMAEdit::ReadOnly : WMAEdit::Refused;
}

// Without a terminator, find gives npos and substr keeps the whole buffer.
std::u16string UpToTerminator(std::u16string_view buffer) {
  return std::u16string(buffer.substr(0, buffer.find(u'\0')));
}

// Holds two interfaces of one runtime object: editor_ opens, flushes and closes the file, header_
// works on its attributes. Both must be non-null, which CreateWMAEditor checks before it
// constructs this.
class RuntimeEditor : public WMAEditor {
 public:
  RuntimeEditor(ComPtr<IWMMetadataEditor> editor, ComPtr<IWMHeaderInfo3> header)
      : editor_(std::move(editor)), header_(std::move(header)) {}
  ~RuntimeEditor() override {
    // The members would be released only after this body, so the header interface is let go
    // explicitly before the file is closed.
    header_.Reset();
    editor_->Close();
  }

  // The runtime chooses the access itself.
  bool Open(std::u16string_view fileName, WMAAccess) override {
    // The runtime does not say what a damaged header or a short count hides, and this system's own reader does.
    AsfEditor reader;
    reader.Open(fileName, WMAAccess::Read);
    // Set before the runtime tries the file, so that FoundDamage also answers after a failed open;
    // TWMATag::Load asks it just then. Whether the reader itself could open the file does not
    // affect the result.
    damaged_ = reader.FoundDamage();
    return SUCCEEDED(editor_->Open(Wide(std::u16string(fileName).c_str())));
  }
  bool FoundDamage() const override { return damaged_; }

  WMACodecInfo GetCodecInfo() override {
    constexpr WORD kCapacity = 128;
    std::u16string name(kCapacity, u'\0');
    std::u16string description(kCapacity, u'\0');
    WORD nameLength = kCapacity;
    WORD descriptionLength = kCapacity;
    WMT_CODEC_INFO_TYPE type{};
    WORD dataSize = 0;
    // The result is not checked: the buffers start as zeros, so a call that writes nothing gives
    // two empty strings.
    header_->GetCodecInfo(0, &nameLength, Wide(name.data()), &descriptionLength, Wide(description.data()), &type,
                          &dataSize, nullptr);
    return {UpToTerminator(name), UpToTerminator(description)};
  }

  std::optional<int> GetAttributeCount() override {
    WORD count = 0;
    if (FAILED(header_->GetAttributeCountEx(kWholeFile, &count))) return std::nullopt;
    return count;
  }

  std::vector<int> GetAttributeIndices(std::u16string_view name) override {
    // A view need not end in a zero character, which the runtime's call expects.
    const std::u16string terminated(name);
    WORD count = 0;
    // Called twice: without a buffer it gives the count, then it fills an array of that size. The
    // null language leaves the language open.
    const auto ask = [&](WORD* indices) {
      return SUCCEEDED(header_->GetAttributeIndices(kAllStreams, Wide(terminated.c_str()), nullptr, indices, &count));
    };
    if (!ask(nullptr)) return {};
    std::vector<WORD> indices(count);
    if (!ask(indices.data())) return {};
    return {indices.begin(), indices.end()};
  }

  std::u16string GetAttributeName(int index) override { return TakeAttribute(index).value_or(WMAAttribute()).name; }

  std::optional<WMAAttribute> TakeAttribute(int index) override {
    WORD nameLength = 0;
    DWORD size = 0;
    ::WMT_ATTR_DATATYPE type{};
    WORD language = 0;
    // The lengths are captured by reference, so what the first call reports as needed becomes the
    // capacity given to the second.
    const auto ask = [&](WCHAR* name, BYTE* value) {
      return SUCCEEDED(
          header_->GetAttributeByIndexEx(kWholeFile, index, name, &nameLength, &type, &language, value, &size));
    };
    if (!ask(nullptr, nullptr)) return std::nullopt;
    std::u16string name(nameLength, u'\0');
    Bytes value(size);
    if (!ask(Wide(name.data()), value.data())) return std::nullopt;
    // The runtime's enumeration and the library's own are distinct types with the same numbers, so
    // a cast is enough.
    return WMAAttribute{UpToTerminator(name), static_cast<WMT_ATTR_DATATYPE>(type), std::move(value)};
  }

  WMAEdit AddAttribute(std::u16string_view name, WMT_ATTR_DATATYPE type, ByteView value) override {
    // The range relies on the types being numbered from 0 to 6, and shuts out WMT_TYPE_UNKNOWN,
    // which is 7. The runtime takes the size as a DWORD, so a larger one would be cut.
    if (type < WMT_TYPE_DWORD || type > WMT_TYPE_GUID || value.size() > MAXDWORD) return WMAEdit::Refused;
    // A string's length is given without a terminator, but one follows it.
    Bytes text;
    if (type == WMT_TYPE_STRING) {
      text = ToBytes(value);
      // Ten bytes of text make a buffer of twelve, the last two zeros, while the size passed below
      // stays ten. Even an empty string gives a buffer that is not empty, so a string always goes
      // out from this copy.
      text.resize(value.size() + sizeof(WCHAR));
    }
    WORD index = 0;
    return ToEdit(header_->AddAttribute(kWholeFile, Wide(std::u16string(name).c_str()), &index,
                                        static_cast<::WMT_ATTR_DATATYPE>(type), kDefaultLanguage,
                                        text.empty() ? value.data() : text.data(), value.size()));
  }

  WMAEdit DeleteAttribute(int index) override { return ToEdit(header_->DeleteAttribute(kWholeFile, index)); }
  bool Flush() override { return SUCCEEDED(editor_->Flush()); }

 private:
  ComPtr<IWMMetadataEditor> editor_;
  ComPtr<IWMHeaderInfo3> header_;
  bool damaged_ = false;
};

}  // namespace

// Goes from module to entry point to editor to header interface, and stops with a different result
// at each step that fails.
NewWMAEditor CreateWMAEditor() {
  const Module* runtime = Runtime();
  if (runtime == nullptr) return {WMAResult::NoRuntime};
  auto* create = runtime->Find<decltype(WMCreateEditor)>("WMCreateEditor");
  if (create == nullptr) return {WMAResult::NoEntryPoint};
  ComPtr<IWMMetadataEditor> editor;
  if (FAILED(create(editor.GetAddressOf())) || editor.Get() == nullptr) return {WMAResult::NoEditor};
  ComPtr<IWMHeaderInfo3> header;
  if (FAILED(editor.As(&header))) return {WMAResult::NoHeaderInfo};
  return {WMAResult::Ok, std::make_unique<RuntimeEditor>(std::move(editor), std::move(header))};
}

std::unique_ptr<WMAEditor> OpenWMAEditor(TStream&) { return nullptr; }

}  // namespace quendra
