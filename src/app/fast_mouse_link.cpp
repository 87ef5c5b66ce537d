#include "app/fast_mouse_link.h"

#include <cstring>
#include <memory>
#include <new>

#include "game/app_state.h"
#include "app/display_link.h"
#include "host/display/display_device.h"
#include "host/display/surface.h"
#include "host/system/host_window.h"
#include "platform/input/fast_mouse.h"
#include "platform/input/game_keys.h"
#include "platform/input/host_surface_mouse_screen.h"
#include "platform/input/mouse_surfaces.h"
#include "render/display/surface_utilities.h"

namespace velmora {
namespace {

// Narrower displays take the small cursors ("WAITLOW"...).
constexpr int32_t kLowResolutionWidth = 640;

// The one exclusive mouse of the program with the screen it draws on and
// its four cursors; global because the presenter, the frame functions and
// the cursor sets all reach the one mouse without an owner at hand.
struct ProgramFastMouse {
    std::unique_ptr<FastMouse> mouse;
    std::unique_ptr<HostSurfaceMouseScreen> screen;
    Surface* display = nullptr;  // what the screen was built on (not owned)
    Surface* back = nullptr;
    FastMouseCursorImages cursors;
};
ProgramFastMouse g_mouse;

// Loads a named cursor bitmap in the display's pixel size: the program's
// own bitmap of that name through the surface loader, copied out row by row.
bool LoadCursorBitmap(DisplayDevice* device, const std::string& name, CursorBitmap* out) {
    RefPtr<Surface> surface = RefPtr<Surface>::Adopt(LoadBitmapSurface(device, name.c_str(), false, 0, 0));
    if (!surface.Get()) return false;
    SurfaceView view;
    if (Failed(surface->LockView(&view, DDLOCK_WAIT))) return false;
    const int bytes = ViewBytesPerPixel(view.format);
    bool loaded = false;
    if (bytes != 0 && view.width > 0 && view.height > 0) {
        out->width = view.width;
        out->height = view.height;
        out->bytesPerPixel = bytes;
        const size_t rowBytes = size_t(view.width) * size_t(bytes);
        out->pixels.assign(rowBytes * size_t(view.height), 0);
        for (int32_t y = 0; y < view.height; ++y) std::memcpy(&out->pixels[size_t(y) * rowBytes], view.Row(y), rowBytes);
        loaded = true;
    }
    surface->Unlock();
    return loaded;
}

// A transparent colour (a COLORREF) as a pixel of the display's format,
// found the way a loaded cursor's colours are (so that the two always
// agree).
uint32_t CursorKeyPixel(DisplayDevice* device, uint32_t colourRef) {
    RefPtr<Surface> probe = RefPtr<Surface>::Adopt(CreateOffscreenSurface(device, 1, 1, false));
    const uint32_t value = probe.Get() ? MatchSurfaceColor(probe.Get(), colourRef) : CLR_INVALID;
    return value == CLR_INVALID ? 0 : value;
}

// Cursor bitmaps and their colour keys come from the display the mouse
// draws on; a display made again brings a new device.
void ConnectCursorLoading(FastMouse& mouse, DisplayDevice* device) {
    mouse.SetBitmapLoader([device](const std::string& name, CursorBitmap* out) {
        return LoadCursorBitmap(device, name, out);
    });
    mouse.SetKeyMatcher([device](uint32_t colourRef) { return CursorKeyPixel(device, colourRef); });
}

void ReleaseCursors() {
    FastMouse* mouse = g_mouse.mouse.get();
    FastMouseCursorImages& c = g_mouse.cursors;
    if (mouse) {
        mouse->FreeCursor(c.shell);
        mouse->FreeCursor(c.finger);
        mouse->FreeCursor(c.cancel);
        mouse->FreeCursor(c.wait);
    }
    c = FastMouseCursorImages{};
    SetFastMouseCursorImages(c);
}

void LoadCursors(int fullSet) {
    FastMouse& mouse = *g_mouse.mouse;
    const uint32_t key = kCursorColourKey;
    FastMouseCursorImages& c = g_mouse.cursors;
    if (fullSet) {
        c.shell = mouse.LoadCursor("SHELLCURSOR", key, 1, 1000, -1, -1);
        c.finger = mouse.LoadCursor("FINGER", key, 1, 1000, 0, 0);
        c.cancel = mouse.LoadCursor("CANCEL", key, 1, 1000, -1, -1);
    }
    c.wait = mouse.LoadCursor("WAIT", key, 9, 250, -1, -1);
    SetFastMouseCursorImages(c);
}

// The screen over the target's surfaces. The host's flip exchanges the two
// pages' storage, so the back page is always treated as video memory.
std::unique_ptr<HostSurfaceMouseScreen> MakeScreen(const FastMouseTarget& target) {
    return std::make_unique<HostSurfaceMouseScreen>(target.display, target.back, target.device, false);
}

void PostMouseMessage(HostWindowSystem* windows, WindowHandle window, uint32_t message, uint32_t wParam,
                      uint32_t lParam) {
    HostMessage m;
    m.window = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = int64_t(lParam);
    windows->PostMessage(m);
}

// The port entries on the framework's current surfaces.
void CreateOnFramework(int /*keep*/, int /*shell*/, int fullSet) {
    FastMouseTarget target;
    target.display = MouseSurface();
    target.back = MouseBackSurface();
    target.device = DisplayObject();
    target.windows = &CurrentWindowSystem();
    target.window = App.mainWindow;
    CreateProgramFastMouse(target, fullSet);
}

int PresentOnFramework(const std::vector<PresentRect>& rects, int offsetX, int offsetY) {
    return PresentThroughProgramFastMouse(DisplayBackSurface(), rects, offsetX, offsetY);
}

}  // namespace

bool CreateProgramFastMouse(const FastMouseTarget& target, int fullSet) {
    if (!target.display || !target.device || !target.windows) {
        DestroyProgramFastMouse();
        return false;
    }
    if (g_mouse.mouse) {
        ReleaseCursors();
        ConnectCursorLoading(*g_mouse.mouse, target.device);
        if (target.display != g_mouse.display || target.back != g_mouse.back) {
            // The display was made again: the mouse follows onto the new
            // surfaces before the old screen goes.
            std::unique_ptr<HostSurfaceMouseScreen> screen = MakeScreen(target);
            g_mouse.mouse->SetScreen(screen.get());
            g_mouse.screen = std::move(screen);
            g_mouse.display = target.display;
            g_mouse.back = target.back;
        }
        LoadCursors(fullSet);
        return true;
    }
    auto mouse = std::make_unique<FastMouse>();
    auto screen = MakeScreen(target);
    mouse->SetExchangeTargets(&GameMousePos.x, &GameMousePos.y);
    ConnectCursorLoading(*mouse, target.device);
    HostWindowSystem* windows = target.windows;
    const WindowHandle window = target.window;
    mouse->SetPoster([windows, window](uint32_t message, uint32_t wParam, uint32_t lParam) {
        PostMouseMessage(windows, window, message, wParam, lParam);
    });
    if (!mouse->Init(screen.get(), target.startThread)) return false;
    g_mouse.mouse = std::move(mouse);
    g_mouse.screen = std::move(screen);
    g_mouse.display = target.display;
    g_mouse.back = target.back;
    SetFastMouse(g_mouse.mouse.get());
    FastMouse& m = *g_mouse.mouse;
    const int32_t width = g_mouse.screen->Width();
    // Centred on the display, clamped, handed to the position globals and
    // drawn once.
    m.MoveTo(width / 2, g_mouse.screen->Height() / 2);
    m.SetNameSuffix(width < kLowResolutionWidth ? "LOW" : nullptr);
    LoadCursors(fullSet);
    return true;
}

void DestroyProgramFastMouse() {
    if (!g_mouse.mouse) return;
    g_mouse.mouse->SetHidden(true);
    g_mouse.mouse->SetCursor(nullptr);
    ReleaseCursors();
    SetFastMouse(nullptr);
    g_mouse.mouse.reset();
    g_mouse.screen.reset();
    g_mouse.display = nullptr;
    g_mouse.back = nullptr;
}

int32_t FlipProgramFastMouse(bool wait) {
    if (!g_mouse.mouse) return 0;
    return g_mouse.mouse->Flip(wait ? DDFLIP_WAIT : DDFLIP_NOVSYNC);
}

int32_t PresentThroughProgramFastMouse(Surface* back, const std::vector<PresentRect>& rects, int offsetX,
                                       int offsetY) {
    if (!g_mouse.mouse || !back) return 0;
    std::vector<PixelRect> sources;
    std::vector<PixelRect> destinations;
    sources.reserve(rects.size());
    destinations.reserve(rects.size());
    for (const PresentRect& r : rects) {
        sources.push_back(PixelRect{r.left, r.top, r.right, r.bottom});
        destinations.push_back(PixelRect{r.left + offsetX, r.top + offsetY, r.right + offsetX, r.bottom + offsetY});
    }
    SurfaceView view;
    const HRESULT locked = back->LockView(&view, DDLOCK_WAIT);
    if (Failed(locked)) return locked;
    const int32_t result =
        g_mouse.mouse->PresentRects(destinations.data(), view, sources.data(), int(sources.size()));
    back->Unlock();
    return result;
}

void ShowProgramWaitCursor() {
    if (g_mouse.mouse) g_mouse.mouse->SetCursor(g_mouse.cursors.wait);
}

void SetProgramFastMousePageMode() {
    if (g_mouse.mouse) g_mouse.mouse->SetPageMode(true);
}

FastMouseCursorImages ProgramFastMouseCursors() { return g_mouse.cursors; }

void ConnectFastMousePorts(AppPorts& p) {
    p.createFastMouse = CreateOnFramework;
    p.destroyFastMouse = DestroyProgramFastMouse;
    p.fastMouseFlip = FlipProgramFastMouse;
    p.fastMousePresentRects = PresentOnFramework;
    p.fastMouseShowWaitCursor = ShowProgramWaitCursor;
    p.fastMouseSetPageMode = SetProgramFastMousePageMode;
}

}  // namespace velmora
