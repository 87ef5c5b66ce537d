// The fortress builder's art blocks for tests and the front-end data set:
// "BArt1.blk" (control highlights 1, 3, ..., 29 for controls 6..20, class
// buttons 31/33/35 up and 37/39/41 down, the top panel 43, the control
// masks 46 and 47) and "BArt2.blk" (six bars of ten frames at 0..59, the
// point counter 60..69, the right panel 70, the bars' strip 71 in the top
// panel, the bottom panel 72). Plain shapes placed by their hot spots on
// the 640 x 480 layout; the rectangles below are where each control lies
// in the masks. The column left of the 3D view, below the top strip, is
// left to the building list (the game's interface draws it there).
#pragma once

#include <cstdint>
#include <vector>

#include "host/display/surface.h"

namespace velmora::test {

struct BuilderControlPlace {
    uint32_t id;
    DisplayRect rect;
};

// Every control of the masks with its rectangle (the right mask's ground
// is control 21, the blank part of the right panel).
const std::vector<BuilderControlPlace>& BuilderControlPlaces();
// The centre of control `id`'s rectangle; *x and *y are left as they are
// when no control has that id.
void BuilderControlCentre(uint32_t id, int32_t* x, int32_t* y);
// Where the masks lie: the left one over the top strip and the bottom
// panel, the right one over the right panel.
inline constexpr DisplayRect kBuilderLeftMask{0, 0, 520, 480};
inline constexpr DisplayRect kBuilderRightMask{520, 0, 640, 480};
inline constexpr int32_t kBuilderBottomPanelTop = 420;
inline constexpr int32_t kBuilderTreeColumnWidth = 128;
// The six bars stand side by side in the top strip, between the file
// buttons and the point counter, each over its heading; they fill upwards.
inline constexpr DisplayRect kBuilderBarStrip{356, 0, 534, 62};
inline constexpr int32_t kBuilderBarPitch = 29;
inline constexpr int32_t kBuilderBarHeight = 40;
DisplayRect BuilderBarRect(int bar);

std::vector<uint8_t> BuilderArtBlock1();
std::vector<uint8_t> BuilderArtBlock2();

}  // namespace velmora::test
