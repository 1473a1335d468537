// Strips one kind of tag, or with ttAutomatic every kind, from a file or a stream.
#pragma once

#include <span>
#include <string_view>

#include "model/destination.h"

namespace quendra {

// With ttAutomatic, a kind that is not there is no failure.
Result RemoveTagFromFile(std::u16string_view fileName, TTagType type);
Result RemoveTagFromStream(TStream& stream, TTagType type);

// Removes those of the formats that the destination holds, and ends at the first failure.
Result RemoveTagsThatAreThere(const Destination& destination, std::span<const TTagType> formats);

}  // namespace quendra
