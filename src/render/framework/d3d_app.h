// The display framework: creates the display device on the main window,
// keeps its surfaces, shows frames and tracks dirty rectangles.
//
// This is the framework's narrow first version: it keeps the state the
// application frame reads and answers every call with success, drawing
// nothing. The full framework replaces the bodies behind these names.
#pragma once

#include <cstdint>
#include <vector>

#include "host/system/window_messages.h"

namespace velmora {

// A display request: driver kind (0 default device, 2 the primary device,
// 3 the first secondary device with 3D), mode and flags.
struct DisplayModeRequest {
    int32_t driverKind = 0;
    int32_t width = 640;
    int32_t height = 480;
    int32_t bitsPerPixel = 16;
    int32_t fullScreen = 1;
    int32_t deviceFlag = 0;
};

// {left, top, right, bottom}, right and bottom exclusive.
struct D3DAppRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct D3DAppMode {
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 0;
};

inline constexpr int D3DAPP_MAXCLEARRECTS = 30;

struct D3DAppInfo {
    bool renderingPossible = false;
    bool paused = false;
    bool minimised = false;
    bool fullScreen = false;
    // The surfaces; opaque here, null while absent.
    void* frontSurface = nullptr;
    void* backBuffer = nullptr;
    void* renderTarget = nullptr;
    void* interfaceSurface = nullptr;
    bool pageFlipping = false;
    bool flipFlag = false;
    bool noWait = false;
    bool hardwareTexturing = false;
    bool palettizedDisplay = false;
    int32_t currentMode = -1;
    std::vector<D3DAppMode> modes;
    void* device = nullptr;
    void* viewport = nullptr;
    // Dirty rectangles of this frame and of the last one.
    std::vector<D3DAppRect> dirtyThisFrame;
    std::vector<D3DAppRect> dirtyLastFrame;
};

// Called when the device is (re)created, with the client size and the slot
// that holds the viewport; returns 0 to fail the creation.
using D3DAppDeviceCreateCallback = int (*)(int width, int height, void** viewportSlot, void* context);
using D3DAppDeviceDestroyCallback = int (*)(void** viewportSlot, void* context);

// A display device seen by the enumeration: the primary has no identifier.
struct DisplayDeviceDescription {
    bool primary = true;
    int index = 0;
    const char* description = "";
    const char* name = "";
};
// Returns 1 to go on, 0 to stop.
using DisplayDeviceCallback = int (*)(const DisplayDeviceDescription& device, void* context);
// Calls the callback for every display device (primary first).
void EnumerateDisplayDevices(DisplayDeviceCallback callback, void* context);
// Whether the device has 3D acceleration (capability bit 0); false when its
// capabilities cannot be read.
bool DisplayDeviceHas3D(const DisplayDeviceDescription& device);

int D3DAppCreateDirectDraw(const DisplayModeRequest& request);
int D3DAppCreate(const DisplayModeRequest& request, WindowHandle window, D3DAppDeviceCreateCallback onCreate,
                 void* createContext, D3DAppDeviceDestroyCallback onDestroy, void* destroyContext,
                 D3DAppInfo** info);
// Releases devices, viewport and surfaces. Non-zero on success.
int D3DAppCleanup();
// The framework's view of every window message. Non-zero unless the
// framework failed fatally; *stop set asks the window procedure to return
// *result at once.
int D3DAppWindowProc(int* stop, int64_t* result, WindowHandle window, uint32_t message, uint64_t wParam,
                     int64_t lParam);
void D3DAppPause(int pause);
int D3DAppSetClearRects(int count, const D3DAppRect* rects, int flag);
int D3DAppShowBackBuffer(int flags);
// This frame's and the last frame's dirty rectangles together.
std::vector<D3DAppRect> D3DAppMergeRects();
const char* D3DAppLastErrorString();
// The framework info; null before D3DAppCreate and after D3DAppCleanup.
D3DAppInfo* D3DAppGetInfo();
// The back buffer's bits per pixel; false when it cannot be told.
bool D3DAppBackBufferBitsPerPixel(int* bits);
// Lost surfaces are restored by the framework; answers whether all are.
bool D3DAppRestoreSurfaces();
// Fills the back buffer with black; false on failure.
bool D3DAppClearBackBuffer();
// Whether the display can keep its current mode for the request.
bool D3DAppModeMatches(const DisplayModeRequest& request);

}  // namespace velmora
