// What an ASF header says about the file's content: the read-only attributes computed from it, and the first codec.
#pragma once

#include <string_view>
#include <vector>

#include "wma/asf_header.h"
#include "wma/wma_editor.h"

namespace quendra {

// Under the names and with the types that the Windows Media Format runtime gives them.
std::vector<WMAAttribute> ComputeAsfAttributes(TStream& stream, const AsfHeader& header, bool hasPictures);
bool IsComputedAsfAttribute(std::u16string_view name);

// Empty without a Codec List.
WMACodecInfo ReadFirstAsfCodec(TStream& stream, const AsfHeader& header);

}  // namespace quendra
