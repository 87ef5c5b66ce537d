// What the exclusive mouse draws its cursor on: the display page shown now,
// the back page of a two-page flip chain, page flipping and the vertical
// blank. The frame presenter hands FastMouse an implementation over its
// display surfaces; tests use plain pixel buffers.
#pragma once

#include <cstdint>

#include "host/display/surface_desc.h"

namespace velmora {

enum class FastMousePage { kDisplay, kBack };

class FastMouseScreen {
public:
    virtual ~FastMouseScreen() = default;
    // Locks a page and describes its pixels; false when the page is missing
    // or cannot be locked now. Every successful lock is ended by UnlockPage.
    virtual bool LockPage(FastMousePage page, SurfaceView* view) = 0;
    virtual void UnlockPage(FastMousePage page) = 0;
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    virtual bool HasBackPage() const = 0;
    // A back page in system memory keeps its content across a flip (the
    // flip copies it); one in video memory swaps with the display page.
    virtual bool BackPageInSystemMemory() const = 0;
    // Shows the back page; 0 on success, an error code otherwise.
    virtual int32_t FlipPages(uint32_t flags) = 0;
    virtual void WaitForVerticalBlank() {}
};

}  // namespace velmora
