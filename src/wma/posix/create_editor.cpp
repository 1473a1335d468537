/*
 * Supplies the portable AsfEditor, either unopened or already reading a given stream; a failed
 * open gives null.
 */
#include "wma/asf_editor.h"

namespace quendra {

NewWMAEditor CreateWMAEditor() { return {WMAResult::Ok, std::make_unique<AsfEditor>()}; }

std::unique_ptr<WMAEditor> OpenWMAEditor(TStream& stream) {
  auto editor = std::make_unique<AsfEditor>();
  return editor->Open(stream, WMAAccess::Read) ? std::move(editor) : nullptr;
}

}  // namespace quendra
