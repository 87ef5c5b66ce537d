// The builder panel's art from "rdata\BArt1.blk" and "rdata\BArt2.blk":
// the control highlights, the class buttons, the four panel pieces, the six
// bars, the point counter and the two control masks. Every image is placed
// by its entry's hot spot on the 640 x 480 layout.
#pragma once

#include <cstdint>
#include <memory>

#include "frontend/builder/builder_controls.h"
#include "gui/art/gui_image.h"
#include "gui/art/mart_image.h"

namespace velmora {

struct FortBuilder;
class Surface;

inline constexpr int kBuilderHighlights = 15;  // controls 6..20
inline constexpr int kBuilderBars = 6;

struct BuilderArt {
    GuiImage highlights[kBuilderHighlights];
    GuiImage classButtons[2][3];  // up, down; normal, pointed at, pressed
    GuiImage panels[4];
    GuiImage bars[kBuilderBars];
    GuiImage counter;
    std::unique_ptr<MartImage> leftMask;
    std::unique_ptr<MartImage> rightMask;
    int32_t bottomPanelTop = 480;
    bool loaded = false;
};

// Opens both blocks (".\rdata", then ".\data"); an art that cannot be found
// leaves the builder without a panel (masks missing: every point is the 3D
// view), never fails.
std::shared_ptr<BuilderArt> LoadBuilderArt();
// The mask layout of the art on the current display.
BuilderMaskLayout MaskLayoutOf(const BuilderArt* art);
// The value bar i shows (0 points, 1 tech, 2 command, 3 crystal, 4 rock,
// 5 ore share), in [0, 1].
float BuilderBarValue(const FortBuilder& builder, int bar);
// Draws the panel (pieces, bars by the builder's values, class buttons and
// the pointed-at highlight) onto the target; from the third frame on every
// bar steps to its next frame.
void DrawBuilderPanel(BuilderArt& art, const FortBuilder& builder, Surface* target);

}  // namespace velmora
