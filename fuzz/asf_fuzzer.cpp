// Takes any bytes for a WMA file. The exports want a file name for that, so this one drives the editor and the bridge.
#include "api/boundary.h"
#include "handle.h"
#include "model/bridges/bridges.h"
#include "streams/memory_stream.h"
#include "wma/asf_editor.h"

namespace quendra {
namespace {

// Null for a file that the editor turns down.
Handle Load(TStream& file) {
  Handle handle = NewHandle();
  TTags& tags = *FromHandle(handle.get());
  AsfEditor editor;
  if (!editor.Open(file, WMAAccess::Read) || tags.WMATag.LoadFromEditor(editor) != WMAResult::Ok) handle.reset();
  if (handle) tags.LoadFormatTags(ttWMA);
  return handle;
}

bool Save(TWMATag& tag, TMemoryStream& file) {
  // Copied before the editor opens the file for update, so that a failed save can be compared byte
  // for byte.
  const Bytes old = file.Memory();
  AsfEditor editor;
  const bool saved = editor.Open(file, WMAAccess::Update) && tag.SaveToEditor(editor) == WMAResult::Ok;
  Require(saved || file.Memory() == old, "a failed save changes nothing");
  return saved;
}

bool SaveUnified(QuendraHandle handle, TMemoryStream& file) {
  const auto store = [](TTags& tags) {
    BridgeOf(ttWMA).store(tags);
    return true;
  };
  // The edited unified list must reach the WMA tag before that tag is written, so a store that
  // does not give true skips the save.
  return Guarded(handle, false, store) && Save(FromHandle(handle)->WMATag, file);
}

void Run(ByteView input) {
  // The length is all that the choices receive of the input.
  Choices choices(input.size());
  TMemoryStream file(ToBytes(input));
  const Handle handle = Load(file);
  if (!handle) return;
  ReadEverything(handle.get());

  Edit(handle.get(), QUENDRA_TAG_AUTOMATIC, choices);
  // Half of the runs also edit the WMA list directly, so the store then meets a tag that no longer
  // matches what was loaded.
  if (choices.OneIn(2)) Edit(handle.get(), QUENDRA_TAG_WMA, choices);
  if (SaveUnified(handle.get(), file)) {
    const Handle again = Load(file);
    Require(again != nullptr, "a saved file loads");
    ReadEverything(again.get());
    const int64_t size = file.Size();
    // Nothing was edited since the load, so this save has no reason to make the file grow.
    Require(Save(FromHandle(again.get())->WMATag, file), "a saved file can be saved again");
    Require(file.Size() <= size, "saving again leaves the size alone");
  }

  // Comes last because it discards the tag. It works on the saved file or, if the save failed, on
  // the unchanged input.
  TWMATag empty;
  if (Save(empty, file)) Require(Load(file) != nullptr, "a file loads after its tag is removed");
}

}  // namespace
}  // namespace quendra

int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  quendra::Run({data, size});
  return 0;
}
