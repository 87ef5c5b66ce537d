/*
 * Stores and returns a window pointer, refusing a null output pointer before writing through it.
 */
#include "host/display/clipper.h"

namespace velmora {

HRESULT Clipper::SetHWnd(uint32_t /*flags*/, void* window) {
    window_ = window;
    return DD_OK;
}

HRESULT Clipper::GetHWnd(void** window) const {
    if (!window) return DDERR_INVALIDPARAMS;
    *window = window_;
    return DD_OK;
}

}  // namespace velmora
