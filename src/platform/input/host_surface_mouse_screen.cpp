/*
 * Implements the mouse screen over a display surface, an optional back surface and an optional
 * device. Lock and unlock both find their surface through PageSurface, so a page is unlocked on
 * the same surface that was locked. A missing surface is answered with failure or size 0 instead
 * of a call into it.
 */
#include "platform/input/host_surface_mouse_screen.h"

namespace velmora {

HostSurfaceMouseScreen::HostSurfaceMouseScreen(Surface* display, Surface* back, DisplayDevice* device,
                                               bool backInSystemMemory)
    : display_(RefPtr<Surface>::Share(display)),
      back_(RefPtr<Surface>::Share(back)),
      device_(RefPtr<DisplayDevice>::Share(device)),
      backInSystemMemory_(backInSystemMemory) {}

Surface* HostSurfaceMouseScreen::PageSurface(FastMousePage page) const {
    return page == FastMousePage::kDisplay ? display_.Get() : back_.Get();
}

bool HostSurfaceMouseScreen::LockPage(FastMousePage page, SurfaceView* view) {
    Surface* surface = PageSurface(page);
    // A missing page fails before any lock is taken, so the caller has nothing to unlock.
    return surface && Succeeded(surface->LockView(view, DDLOCK_WAIT));
}

void HostSurfaceMouseScreen::UnlockPage(FastMousePage page) {
    if (Surface* surface = PageSurface(page)) surface->Unlock();
}

int32_t HostSurfaceMouseScreen::Width() const { return display_.Get() ? display_->Width() : 0; }
int32_t HostSurfaceMouseScreen::Height() const { return display_.Get() ? display_->Height() : 0; }

int32_t HostSurfaceMouseScreen::FlipPages(uint32_t flags) {
    if (!display_.Get() || !back_.Get()) return DDERR_NOTFLIPPABLE;
    return display_->Flip(back_.Get(), flags);
}

void HostSurfaceMouseScreen::WaitForVerticalBlank() {
    if (device_.Get()) device_->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN);
}

}  // namespace velmora
