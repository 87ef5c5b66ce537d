/*
 * Keeps the display framework's state in one heap block, and a non-null g_info stands for a
 * created display. D3DAppCreate fills the block and runs the caller's viewport callback, the
 * window procedure and D3DAppPause change its flags, and D3DAppCleanup runs the destroy callback
 * and frees it. Pointers handed out by D3DAppCreate or D3DAppGetInfo last only until the next
 * cleanup or create.
 */
#include "render/framework/d3d_app.h"

#include <memory>

namespace velmora {
namespace {

// The framework has one display for the whole program; its state is global
// as every presenting routine reaches it without a context.
std::unique_ptr<D3DAppInfo> g_info;
DisplayModeRequest g_request;
D3DAppDeviceDestroyCallback g_onDestroy = nullptr;
void* g_destroyContext = nullptr;
bool g_directDrawCreated = false;
// Stand-in surfaces: only their addresses are used, as "this surface exists".
char g_front, g_back, g_interface;

}  // namespace

// Calls back once, before returning. The description is a local, so a callback must copy what it
// wants to keep.
void EnumerateDisplayDevices(DisplayDeviceCallback callback, void* context) {
    DisplayDeviceDescription primary;
    primary.primary = true;
    primary.index = 0;
    primary.description = "Primary display";
    primary.name = "display";
    callback(primary, context);
}

bool DisplayDeviceHas3D(const DisplayDeviceDescription& device) { return device.primary; }

int D3DAppCreateDirectDraw(const DisplayModeRequest& request) {
    g_request = request;
    g_directDrawCreated = true;
    return 1;
}

int D3DAppCreate(const DisplayModeRequest& request, WindowHandle window, D3DAppDeviceCreateCallback onCreate,
                 void* createContext, D3DAppDeviceDestroyCallback onDestroy, void* destroyContext,
                 D3DAppInfo** info) {
    (void)window;
    g_request = request;
    auto fresh = std::make_unique<D3DAppInfo>();
    fresh->fullScreen = request.fullScreen != 0;
    fresh->frontSurface = &g_front;
    fresh->backBuffer = &g_back;
    fresh->renderTarget = &g_back;
    fresh->interfaceSurface = &g_interface;
    fresh->pageFlipping = request.fullScreen != 0;
    fresh->modes.push_back(D3DAppMode{request.width, request.height, request.bitsPerPixel});
    fresh->currentMode = 0;
    fresh->renderingPossible = true;
    // Assigning frees an earlier block without running its destroy callback, so D3DAppCleanup
    // belongs before a second create.
    g_info = std::move(fresh);
    g_onDestroy = onDestroy;
    g_destroyContext = destroyContext;
    // The block is installed by now, so the callback can already reach it through D3DAppGetInfo.
    // If it fails, the block is freed and *info stays untouched.
    if (onCreate && !onCreate(request.width, request.height, &g_info->viewport, createContext)) {
        g_info.reset();
        return 0;
    }
    if (info) *info = g_info.get();
    return 1;
}

int D3DAppCleanup() {
    // The callback runs first because it is handed the viewport slot inside the block, which the
    // reset below frees.
    if (g_info && g_onDestroy) g_onDestroy(&g_info->viewport, g_destroyContext);
    g_onDestroy = nullptr;
    g_info.reset();
    g_directDrawCreated = false;
    return 1;
}

int D3DAppWindowProc(int* stop, int64_t* result, WindowHandle, uint32_t message, uint64_t wParam, int64_t) {
    *stop = 0;
    *result = 0;
    if (!g_info) return 1;
    if (message == kMsgSize) {
        // Set anew by each size message, so one that is not a minimise clears it.
        g_info->minimised = wParam == kSizeMinimized;
    } else if (message == kMsgActivateApp && g_info->fullScreen) {
        // A full-screen display stops rendering while another program is
        // in front.
        g_info->renderingPossible = wParam != 0;
    }
    return 1;
}

void D3DAppPause(int pause) {
    // A flag, not a count: one resume ends any number of pauses.
    if (g_info) g_info->paused = pause != 0;
}

int D3DAppSetClearRects(int count, const D3DAppRect*, int) { return count >= 0 && count <= D3DAPP_MAXCLEARRECTS; }

int D3DAppShowBackBuffer(int) { return g_info ? 1 : 0; }

std::vector<D3DAppRect> D3DAppMergeRects() {
    std::vector<D3DAppRect> merged;
    if (!g_info) return merged;
    // This frame's rectangles come first, then the last frame's. Overlaps and duplicates stay, so
    // lists of 3 and 2 give 5.
    merged = g_info->dirtyThisFrame;
    merged.insert(merged.end(), g_info->dirtyLastFrame.begin(), g_info->dirtyLastFrame.end());
    return merged;
}

const char* D3DAppLastErrorString() { return "No error.\n"; }

D3DAppInfo* D3DAppGetInfo() { return g_info.get(); }

// The depth comes from the latest request; *bits is left alone when the answer is false.
bool D3DAppBackBufferBitsPerPixel(int* bits) {
    if (!g_info || !g_info->backBuffer) return false;
    *bits = g_request.bitsPerPixel;
    return true;
}

bool D3DAppRestoreSurfaces() { return g_info != nullptr; }

bool D3DAppClearBackBuffer() { return g_info && g_info->backBuffer; }

bool D3DAppModeMatches(const DisplayModeRequest& request) {
    if (!g_info || g_info->currentMode < 0 || size_t(g_info->currentMode) >= g_info->modes.size()) return false;
    const D3DAppMode& m = g_info->modes[size_t(g_info->currentMode)];
    // Only size and depth are compared: a request that differs just in fullScreen still matches.
    return m.width == request.width && m.height == request.height && m.depth == request.bitsPerPixel;
}

}  // namespace velmora
