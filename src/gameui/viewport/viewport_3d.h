// Where the 3D world is shown: the main view's rectangle inside the HUD's
// frame (from the screen size, the layout's margins and a size step), its
// Direct3D viewport, and the small close-up viewport of the HUD; and which
// of the two the model drawing executes into.
#pragma once

#include <cstdint>

#include "gameui/draw2d/clip_rect.h"
#include "host/d3d/d3d_types.h"
#include "render/framework/render_viewport.h"

namespace velmora {

class HostViewport;

// {x, y, width, height} of the 3D view in pixels of the render target.
struct ViewRectangle {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    friend bool operator==(const ViewRectangle&, const ViewRectangle&) = default;
};

// The main view (globals: the scene, the overlays, the weather and the
// HUD read them every frame). ViewClip (clip_rect.h) is set with them.
extern ViewRectangle ViewRect;
// Where the view lands on the back buffer {left, top, right, bottom}.
extern ClipRect ViewDestRect;
// The area left inside the HUD's margins {left, top, right, bottom}.
extern ClipRect ViewAvailableArea;
// The main viewport's record, and the full-resolution centred placement.
extern D3dViewport2Data MainViewportData;
extern D3dViewport2Data FullViewportData;
// The close-up viewport's record.
extern D3dViewportData CloseUpViewportData;

inline constexpr int kViewSizeSteps = 8;
// (horizontal, vertical) factor of each size step, as 32-bit floats.
extern const float ViewSizeFactors[kViewSizeSteps][2];

// Recomputes the main view for a size step (0..8; 8 takes step 7's factor)
// and places the main viewport; whole non-zero drops the HUD's margins.
// A failing viewport call is reported and the program shut down.
void ResizeViewport3D(int32_t sizeStep, int32_t whole);
// Creates the close-up viewport into the framework's close-up slot, adds it
// to the device and places it (builder: the builder screen's place).
void CreateViewport3D(int32_t builder);
// Takes the close-up viewport off the device and releases it (game end;
// also before a new one is made, so a second game does not leak the first
// one's).
void ReleaseViewport3D();
// Places the close-up viewport from the layout, or at (24, 75) 80 x 60 for
// the fortress builder.
void SetViewport3D(int32_t builder);
// Clears the depth of the close-up rectangle.
void ClearCloseUpViewport();

// The back-buffer rectangle the view occupies: the destination rectangle.
ClipRect ViewDestinationRect();

}  // namespace velmora
