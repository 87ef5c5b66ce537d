#include "fort/fort_screen_rect.h"

#include "fort/fort.h"
#include "fort/fort_flags.h"
#include "game/projection.h"
#include "gameui/view_size_state.h"
#include "render/math/view_matrices.h"

namespace velmora {

int32_t PickFortHex(const Fort* fort, int32_t rect[4], int32_t* size) {
    if (!fort || (fort->effectiveFlags & (kFortPresent | kFortDrawn)) != (kFortPresent | kFortDrawn)) return 0;
    const float* box = fort->boundingBox;  // min x, min z, max x, max z
    const float h = kFortScreenRectHalfHeight;
    const float local[9][3] = {
        {0.0f, 0.0f, 0.0f},
        {box[0], -h, box[1]}, {box[2], -h, box[1]}, {box[0], -h, box[3]}, {box[2], -h, box[3]},
        {box[0], h, box[1]},  {box[2], h, box[1]},  {box[0], h, box[3]},  {box[2], h, box[3]},
    };
    float world[9][3];
    for (int i = 0; i < 9; ++i) TransformPoint(fort->transform, local[i], world[i]);
    const View3DRect& r = TheView3DRect;
    const ScreenViewport viewport{r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1};
    int32_t found[4];
    int32_t side = 0;
    if (!ProjectPointsToRect(CombinedMatrix, world, 9, viewport, kFortScreenRectMinSide, found, &side)) return 0;
    for (int i = 0; i < 4; ++i) rect[i] = found[i];
    if (size) *size = side;
    // A side of 0 cannot remain after the widening: the result is never 0
    // for a fortress on screen.
    return side;
}

}  // namespace velmora
