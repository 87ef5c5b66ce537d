// The program's own named bitmaps (cursors, the loading background, the
// connection wizard's pictures and game-list icons), drawn
// by the program itself at start and looked up by name, case-insensitively.
#pragma once

#include <optional>
#include <string_view>

#include "host/display/decoded_bitmap.h"

namespace velmora {

// The bitmap of that name, or nothing when the program has none.
std::optional<DecodedBitmap> FindBitmapResource(std::string_view name);

// Loads a bitmap the way the program looks for one: its own resource of that
// name first, else a ".bmp" file of that name (the name as given, resolved
// against the current folder). Nothing when neither exists or decodes.
std::optional<DecodedBitmap> LoadNamedBitmap(std::string_view name);

}  // namespace velmora
