// The set-up screen's art: the block "rdata\MultArt.blk" (searched in
// ".\rdata", then ".\data") with the backdrop, the slot panel and the two
// faces of the ready box; and the work surface the page is composed on,
// from which only what changed is copied to the display.
#pragma once

#include "gui/art/art_block.h"
#include "gui/art/surface_holder.h"

namespace velmora {

// The block's frames.
inline constexpr int kMultArtBackdrop = 0;
inline constexpr int kMultArtSlotPanel = 1;
inline constexpr int kMultArtReadyOff = 2;
inline constexpr int kMultArtReadyOn = 3;
inline constexpr int kMultArtFrames = 4;

struct SetupArt {
    SetupArt();
    ~SetupArt();
    SetupArt(const SetupArt&) = delete;
    SetupArt& operator=(const SetupArt&) = delete;
    ArtBlock block;
    SurfaceHolder backdrop;
    SurfaceHolder slotPanel;
    SurfaceHolder readyOff;
    SurfaceHolder readyOn;
    // The whole page without the pick list and the tooltip (null when it
    // cannot be made: the page is then drawn whole every frame).
    Surface* work = nullptr;
};

}  // namespace velmora
