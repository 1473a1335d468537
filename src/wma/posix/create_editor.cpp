#include "wma/asf_editor.h"

namespace quendra {

NewWMAEditor CreateWMAEditor() { return {WMAResult::Ok, std::make_unique<AsfEditor>()}; }

}  // namespace quendra
