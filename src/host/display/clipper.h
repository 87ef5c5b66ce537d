// Clippers of the display host. The game binds a clipper to its window and
// sets it on the primary surface; the presenter itself keeps the picture
// inside the window, so a clipper only records its window.
#pragma once

#include "host/display/display_result.h"
#include "host/display/ref_counted.h"

namespace velmora {

class Clipper final : public RefCounted {
public:
    HRESULT SetHWnd(uint32_t flags, void* window);
    HRESULT GetHWnd(void** window) const;

private:
    friend class DisplayDevice;
    Clipper() = default;
    ~Clipper() override = default;

    void* window_ = nullptr;
};

}  // namespace velmora
