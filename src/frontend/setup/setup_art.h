// The set-up screen's art: the block "rdata\MultArt.blk" (searched in
// ".\rdata", then ".\data") with the backdrop, the slot panel and the two
// faces of the ready box.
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
    ArtBlock block;
    SurfaceHolder backdrop;
    SurfaceHolder slotPanel;
    SurfaceHolder readyOff;
    SurfaceHolder readyOn;
};

}  // namespace velmora
