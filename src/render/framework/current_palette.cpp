/*
 * Gives the shared palette table its storage, value-initialised at start.
 */
#include "render/framework/current_palette.h"

namespace velmora {

PaletteEntry CurrentPalette[Palette::kEntries] = {};

}  // namespace velmora
