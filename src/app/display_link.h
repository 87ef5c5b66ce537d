// Everything the application frame needs of the display framework, in one
// place: the facts it reads (rendering possible, full screen, surfaces,
// mode), the calls it makes (create, release, show, clear, dirty
// rectangles) and the device enumeration. Only display_link.cpp talks to
// the framework itself, so a change of the framework's interface is met
// there alone.
#pragma once

#include <cstdint>
#include <vector>

#include "host/system/window_messages.h"

namespace velmora {

class Clipper;
class DisplayDevice;
class Surface;

// A display request: driver kind (0 default device, 2 the primary device,
// 3 the first secondary device with 3D), mode and flags.
struct DisplayRequest {
    int32_t driverKind = 0;
    int32_t width = 640;
    int32_t height = 480;
    int32_t bitsPerPixel = 16;
    int32_t fullScreen = 1;
    int32_t deviceFlag = 0;
};

// {left, top, right, bottom}, right and bottom exclusive.
struct PresentRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct DisplayFacts {
    bool exists = false;  // the framework is created
    bool renderingPossible = false;
    bool paused = false;
    bool minimised = false;
    bool fullScreen = false;
    bool hasFrontSurface = false;
    bool hasBackBuffer = false;
    bool pageFlipping = false;
    bool noWait = false;
    bool hardwareTexturing = false;
    bool palettizedDisplay = false;
    // The device offers a texture format that is not palette-indexed (what
    // 16-bit texturing needs).
    bool trueColourTextures = false;
    // The 3D view renders into a surface of its own, not the back buffer.
    bool separateTarget = false;
    bool hasMode = false;
    int32_t modeWidth = 0;
    int32_t modeHeight = 0;
    int32_t modeBitsPerPixel = 0;
    // The largest full-screen mode the display offers (the host offers
    // only the modes its screen shows whole); 0 when it offers none.
    int32_t largestModeWidth = 0;
    int32_t largestModeHeight = 0;
};

DisplayFacts ReadDisplayFacts();

// A display device as the enumeration reports it; the primary has no
// identifier.
struct DisplayDeviceEntry {
    bool primary = true;
    int index = 0;
    const char* description = "";
    const char* name = "";
};
using DisplayDeviceVisitor = int (*)(const DisplayDeviceEntry& device, void* context);
// Calls the callback for every display device, primary first, until it
// returns 0.
void ForEachDisplayDevice(DisplayDeviceVisitor callback, void* context);
// Whether the device can render 3D; false when its capabilities cannot be read.
bool DisplayDeviceCan3D(const DisplayDeviceEntry& device);

// Creates the display object for the request's driver.
int DisplayCreateDirectDraw(const DisplayRequest& request);
// Creates the framework on the window; onDeviceCreated (width, height) runs
// when the device exists and may refuse it (0). 1 on success.
using DisplayDeviceCreated = int (*)(int width, int height);
int DisplayCreate(const DisplayRequest& request, WindowHandle window, DisplayDeviceCreated onDeviceCreated);
// Releases the back clipper, devices and surfaces; 1 on success (also when
// nothing exists).
int DisplayCleanup();

// The clipper that ties the front surface to the main window (null while
// there is none).
extern Clipper* BackClipper;
// The steps of attaching the back clipper, and the first that failed.
enum class BackClipperStep { kDone, kCreate, kSetWindow, kAttach };
// Creates a clipper on the display object, ties it to the window and sets
// it on the front surface; a clipper from before is released first.
BackClipperStep DisplayAttachBackClipper(WindowHandle window);
void DisplayReleaseBackClipper();
// The framework's look at a window message: 0 on a fatal failure; *stop
// asks the window procedure to return *result at once.
int DisplayWindowHook(int* stop, int64_t* result, WindowHandle window, uint32_t message, uint64_t wParam,
                      int64_t lParam);
void DisplayPause(bool pause);
// Sets the one rectangle the next frame shows.
int DisplaySetClearRect(const PresentRect& rect);
// Shows the back buffer (no program cursor to keep whole).
int DisplayShowBackBuffer(int flags);
// This frame's and the last frame's dirty rectangles together.
std::vector<PresentRect> DisplayMergedDirtyRects();
// This frame's dirty rectangles become the last frame's; with flipped set
// the flip flag toggles too.
void DisplayRollDirtyRects(bool flipped);
// Restores lost surfaces; false when one cannot be restored.
bool DisplayRestoreSurfaces();
// Fills the back buffer black; false on failure.
bool DisplayClearBackBuffer();
// The back buffer's bits per pixel; false when it cannot be told.
bool DisplayBackBufferBits(int* bits);
// Whether the current mode is the request's.
bool DisplayModeMatches(const DisplayRequest& request);
// The device and viewport RenderScene draws with.
void* DisplayRenderDevice();
void* DisplayRenderViewport();
const char* DisplayLastErrorText();
// The display object and the back buffer (null while they do not exist):
// the video player draws on the one, the exclusive mouse copies from the
// other.
DisplayDevice* DisplayObject();
Surface* DisplayBackSurface();

}  // namespace velmora
