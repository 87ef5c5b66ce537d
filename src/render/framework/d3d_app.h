// The display framework: everything between the main window and the 3D
// device. It creates the display object, picks the driver and the mode,
// makes the front, back, render-target, interface ("GUI") and depth
// surfaces, the palette of 8-bit modes and the 3D device with its initial
// render states, and later shows each finished frame (flip in full screen,
// copy of the changed rectangles in a window).
//
// Every routine returns 1 for success and 0 for failure; on failure the
// reason is in LastErrorText (render/display/error_text.h) and the caller
// decides what to do. Main thread only.
#pragma once

#include <cstdint>

#include "host/d3d/d3d_types.h"
#include "host/d3d/direct3d.h"
#include "host/display/display_device.h"
#include "host/display/palette.h"
#include "host/display/surface.h"
#include "host/system/window_messages.h"
#include "render/framework/current_palette.h"

namespace velmora {

// What the application asks for (six 32-bit words).
struct DisplayModeRequest {
    // 0 software, 1 software preferring an MMX driver in system memory,
    // 2 hardware on the primary display device, 3 hardware on a secondary
    // 3D device.
    int32_t driverKind = 0;
    int32_t width = 640;
    int32_t height = 480;
    int32_t bitsPerPixel = 16;
    int32_t fullScreen = 1;
    // Non-zero: every surface in system memory.
    int32_t deviceFlag = 0;
};

// Special driver and mode indices.
inline constexpr int32_t D3DAPP_CHOOSE = -25;  // let the framework choose
inline constexpr int32_t D3DAPP_WINDOW = -24;  // render in the window at the desktop depth
inline constexpr int32_t D3DAPP_NONE = -100;   // nothing suitable

inline constexpr int kD3DAppMaxDrivers = 5;
inline constexpr int kD3DAppMaxTextureFormats = 10;
inline constexpr int kD3DAppMaxModes = 16;
inline constexpr int D3DAPP_MAXCLEARRECTS = 30;

// Depth flags of the device descriptions' bit-depth fields (the 8..32 ones
// come with the 3D device's constants).
inline constexpr uint32_t DDBD_1 = 0x4000;
inline constexpr uint32_t DDBD_2 = 0x2000;
inline constexpr uint32_t DDBD_4 = 0x1000;

// A full-screen display mode; canDo is set by the mode filter for the
// current driver.
struct D3DAppMode {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 0;
    int32_t canDo = 0;
};

struct D3DAppDriver {
    char name[32] = {};
    char description[64] = {};
    // The hardware description of a hardware driver, else the emulation one.
    D3dDeviceDesc desc;
    D3dGuid guid;
    int32_t hardware = 0;         // the hardware description has a colour model
    int32_t textures = 0;         // perspective-correct textures
    int32_t zBuffer = 0;          // any Z-buffer depth
    int32_t canRenderWindow = 0;  // renders at the desktop depth on the primary device
    int32_t mmx = 0;              // the MMX software driver
};

struct D3DAppTextureFormat {
    // The format's description (its pixel format is what textures use).
    SurfaceDesc desc;
    int32_t palettized = 0;
    int32_t redBits = 0;
    int32_t blueBits = 0;
    int32_t greenBits = 0;
    int32_t indexBits = 0;
};

// The framework's state block; D3DAppCreate hands out its address and the
// scene, the textures and the interface read it directly.
struct D3DAppInfo {
    WindowHandle window = 0;
    // Both names of the one 3D object (two references).
    HostDirect3D* direct3D2 = nullptr;
    HostDirect3D* direct3D = nullptr;
    // Both names of the one device (two references): execute buffers, and
    // scenes and render states.
    HostD3DDevice* device = nullptr;
    HostD3DDevice* device2 = nullptr;
    // Created and released by the application's callbacks; the second slot
    // belongs to the in-game interface and is never touched here.
    HostViewport* viewport = nullptr;
    HostViewport* closeUpViewport = nullptr;

    int32_t driverCount = 0;
    int32_t currentDriver = 0;
    int32_t mmxDriver = -1;
    D3DAppDriver drivers[kD3DAppMaxDrivers];
    D3DAppDriver driver;  // copy of the current driver

    int32_t textureFormatCount = 0;
    int32_t currentTextureFormat = -1;
    D3DAppTextureFormat textureFormats[kD3DAppMaxTextureFormats];
    D3DAppTextureFormat textureFormat;  // copy of the current format

    int32_t AlphaGouraudBlend = 0;
    uint32_t TextureBlendMode = 0;
    uint32_t TranslucentBlendMode = 0;

    // Both names of the one display object (two references).
    DisplayDevice* directDraw = nullptr;
    DisplayDevice* directDraw2 = nullptr;
    int32_t primary = 0;  // the display object is the primary display device

    Surface* frontBuffer = nullptr;
    Surface* backBuffer = nullptr;
    Surface* renderTarget = nullptr;  // the back buffer unless SeparateRenderTarget
    Surface* guiSurface = nullptr;    // system memory, the screen's size
    Surface* zBuffer = nullptr;       // attached to the render target

    int32_t backBufferFlips = 0;  // 1 in full screen
    int32_t zBufferInVideo = 0;
    int32_t pageToggle = 0;  // inverted by every successful flip

    int32_t modeCount = 0;
    int32_t currentMode = 0;
    D3DAppMode modes[kD3DAppMaxModes];
    D3DAppMode mode;  // copy of the current mode

    int32_t fullScreen = 0;
    int32_t desktopWidth = 0;
    int32_t desktopHeight = 0;
    int32_t desktopBitsPerPixel = 0;
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    int32_t clientX = 0;
    int32_t clientY = 0;

    int32_t paused = 0;
    int32_t appActive = 0;  // the last activate-application wParam

    int32_t systemMemoryOnly = 0;
    int32_t softwareOnly = 0;
    int32_t mmxPreferred = 0;

    int32_t minimised = 0;  // never set by the framework
    int32_t renderingOK = 0;
};

// {left, top, right, bottom} in client coordinates, right and bottom
// exclusive.
using D3DAppRect = DisplayRect;

struct ClearRectList {
    int32_t count = 0;
    D3DAppRect rects[D3DAPP_MAXCLEARRECTS];
};

// The framework's globals outside the block. Global because the scene, the
// 2D layer, the textures and the application's presenting code all reach
// them without a context, as the program always did.
extern PaletteEntry SystemPalette[Palette::kEntries];
extern Palette* PaletteObject;
extern int32_t DisplayPalettized;  // the back buffer is 8-bit palette-indexed
extern int32_t PaletteAttached;    // PaletteObject is set on the front buffer
// This frame's and the previous frame's changed rectangles; in full screen
// they trade places at every flip.
extern ClearRectList ThisFrameClearRects;
extern ClearRectList LastFrameClearRects;

// The application's viewport callbacks. Create receives the client size and
// the viewport slot and returns non-zero on success; destroy releases it.
using D3DAppDeviceCreateCallback = int (*)(int width, int height, HostViewport** viewportSlot, void* context);
using D3DAppDeviceDestroyCallback = int (*)(HostViewport** viewportSlot, void* context);

// Creates the display object for the driver kind; kinds 2 and 3 fall back
// to 0 when no display device with 3D is found.
int D3DAppCreateDirectDraw(int32_t* driverKind);
// The whole creation sequence on the window; on failure everything created
// is released again (the display object included).
int D3DAppCreate(const DisplayModeRequest& request, WindowHandle window, D3DAppDeviceCreateCallback onCreate,
                 void* createContext, D3DAppDeviceDestroyCallback onDestroy, void* destroyContext,
                 D3DAppInfo** info);
// The initial render states (one execute buffer, run unclipped); does
// nothing and succeeds while no viewport exists.
int SetRenderState();
// Reads a surface's description (DDERR_INVALIDOBJECT for a null surface).
HRESULT GetSurfaceDesc(SurfaceDesc* desc, Surface* surface);
// Fills the whole front and back buffers with 0.
int D3DAppClearBuffers();
// Restores whichever of the front, back, interface and (when separate)
// render-target surfaces were lost.
int D3DAppRestoreSurfaces();

// Presentation and window integration.
int D3DAppSetClearRects(int count, const D3DAppRect* rects, int flags);
// Both lists := the whole client area.
void D3DAppResetClearRects();
// Flags bit 0: the whole client area (windowed only).
int D3DAppShowBackBuffer(int flags);
// Union of the two lists' rectangles, overlapping and touching ones merged;
// out needs room for D3DAPP_MAXCLEARRECTS rectangles.
void D3DAppMergeRects(int* outCount, D3DAppRect* out, int count1, const D3DAppRect* list1, int count2,
                      const D3DAppRect* list2);
void D3DAppCopyRects(int32_t* listCount, D3DAppRect* listRects, int count, const D3DAppRect* source);
// The framework's look at every main-window message; *stop set asks the
// window procedure to return *result at once. Always 1.
int D3DAppWindowProc(int* stop, int64_t* result, WindowHandle window, uint32_t message, uint64_t wParam,
                     int64_t lParam);
// 1 pauses (around a message box), 0 resumes.
int D3DAppPause(int flag);
int D3DAppCleanup();

// The last error text (LastErrorText).
const char* D3DAppLastErrorString();
// The state block while a display object exists, else null.
D3DAppInfo* D3DAppGetInfo();

// What a get-min-max-info message points at (the window system's record).
using D3DAppMinMaxInfo = MinMaxInfo;

}  // namespace velmora
