// SurfaceHolder: one off-screen surface made from an art-block image,
// placed by its entry's position on the 640 x 480 layout: sized and placed
// on the screen by an ArtPlacement (by default stretched with the screen,
// by width / 640 and height / 480, except at 320 x 240 where art is used
// as it is).
#pragma once

#include <cstdint>

#include "host/display/surface.h"

namespace velmora {

class ArtBlock;
struct ArtPlacement;

class SurfaceHolder {
public:
    SurfaceHolder() = default;
    ~SurfaceHolder();
    SurfaceHolder(const SurfaceHolder&) = delete;
    SurfaceHolder& operator=(const SurfaceHolder&) = delete;

    // Loads image entry label of the block, scales it for the screen and
    // copies it into a new surface, placed where the screen placement puts
    // its entry's position. 1; a failure is fatal ("Can't create direct
    // draw surface from image label #%d.") and gives 0.
    int CreateFromImage(int32_t label, ArtBlock* block, uint32_t flags);
    // Sized by the placement's scale and placed at the entry's position as
    // the placement maps it.
    int CreateFromImage(int32_t label, ArtBlock* block, uint32_t flags, const ArtPlacement& placement);
    // The same with explicit scale factors. Scaled sizes are truncated, at
    // least 1 pixel; the placed position stays the entry's.
    int CreateFromImage(int32_t label, ArtBlock* block, uint32_t flags, float scaleX, float scaleY);
    // Copies the whole surface to its placed position with the colour key.
    void Draw(Surface* target) const;
    void Offset(int32_t dx, int32_t dy);
    // Releases the surface and zeroes the holder.
    void Reset();

    Surface* surface = nullptr;
    DisplayRect dst;  // placed position, the surface's size
    DisplayRect src;  // 0, 0, width, height
    int32_t width = 0;
    int32_t height = 0;
    int32_t positionX = 0;
    int32_t positionY = 0;
};

// The factors art is scaled by on the current screen.
float ScreenScaleX();
float ScreenScaleY();

}  // namespace velmora
