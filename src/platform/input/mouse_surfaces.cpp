#include "platform/input/mouse_surfaces.h"

#include "platform/input/fast_mouse.h"

namespace velmora {
namespace {

// The one pair of drawing surfaces of the one mouse object.
RefPtr<Surface> g_front;
RefPtr<Surface> g_back;

void Hand(RefPtr<Surface>& slot, Surface* surface) {
    if (!surface) {
        if (FastMouse* mouse = GetFastMouse()) mouse->SetScreen(nullptr);
    }
    slot = RefPtr<Surface>::Share(surface);
}

}  // namespace

void SetMouseSurface(Surface* surface) { Hand(g_front, surface); }
void SetMouseBackSurface(Surface* surface) { Hand(g_back, surface); }
Surface* MouseSurface() { return g_front.Get(); }
Surface* MouseBackSurface() { return g_back.Get(); }

}  // namespace velmora
