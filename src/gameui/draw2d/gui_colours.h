// The interface's named colours: palette indices read from the first art
// sheet's swatches when the art is loaded. Panels, the tree and the
// overlays name their colours by index into GuiColours; the tree's shaded
// items use the ramps. Globals: read by every drawer of the interface.
#pragma once

#include <cstdint>

namespace velmora {

inline constexpr int kGuiColourCount = 38;
inline constexpr int kGuiColourRampCount = 12;
inline constexpr int kGuiColourRampLength = 24;

extern uint8_t GuiColours[kGuiColourCount];
extern uint8_t GuiColourRamps[kGuiColourRampCount][kGuiColourRampLength];

}  // namespace velmora
