// The display framework's 256-entry palette: filled from the world palette
// when the display is created, attached to the display in 8-bit modes, and
// the palette nearest-colour lookups search.
//
// Global because the framework, the sky fills and the front end's colour
// lookups all read and write this one table.
#pragma once

#include "host/display/palette.h"

namespace velmora {

extern PaletteEntry CurrentPalette[Palette::kEntries];

}  // namespace velmora
