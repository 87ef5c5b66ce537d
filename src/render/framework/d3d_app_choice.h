// The framework's tables and its choice of driver and mode: the display
// modes it keeps, the 3D drivers it sees, the texture formats of the device,
// and the rules that pick one driver and one mode for a request.
//
// These work on a D3DAppInfo given to them, so that the rules can be tried
// on any table.
#pragma once

#include <cstdint>

#include "render/framework/d3d_app.h"

namespace velmora {

// The identity the MMX software driver reports.
extern const D3dGuid kMmxDeviceGuid;

// 1, 2, 4, 8, 16, 24, 32 bits per pixel -> DDBD_1 .. DDBD_32; others 0.
uint32_t D3DAppBppToDepthFlag(int32_t bitsPerPixel);
bool D3DAppDriverSupports(const D3DAppDriver& driver, uint32_t depthFlags);

// Mode enumeration (context: the D3DAppInfo): keeps 640x480, 800x600 and
// 1024x768 at 8 or 16 bits and stops once 16 are stored.
bool D3DAppEnumModeCallback(const SurfaceDesc& mode, void* context);
// By width, then height, then bits, ascending.
void D3DAppSortModes(D3DAppInfo& info);
// The last entry equal to the request, or 0 when there is none.
int32_t D3DAppFindMode(const D3DAppInfo& info, int32_t width, int32_t height, int32_t bitsPerPixel);

// Driver enumeration (context: the D3DAppInfo, whose software-only flag,
// primary flag and desktop depth are read); stops after the 5th driver.
int D3DAppEnumDeviceCallback(const D3dGuid& guid, const char* description, const char* name,
                             const D3dDeviceDesc& hardware, const D3dDeviceDesc& software, void* context);

// One texture format offered by the device: formats with alpha pixels are
// skipped; every kept one becomes the current format (the last one wins).
// Returns whether it was kept.
bool D3DAppRecordTextureFormat(D3DAppInfo& info, const SurfaceDesc& format);
// The description of a host texture format.
SurfaceDesc D3DAppTextureFormatDesc(const D3dTextureFormat& format);

// The best driver supporting any of the depth flags (D3DAPP_NONE if none).
int32_t D3DAppPickDriver(const D3DAppInfo& info, uint32_t depthFlags);
// The mode for the driver's depths and the request (D3DAPP_NONE if none).
int32_t D3DAppPickMode(const D3DAppInfo& info, uint32_t depthFlags, int32_t width, int32_t height,
                       int32_t bitsPerPixel);
// Resolves D3DAPP_CHOOSE / D3DAPP_WINDOW into a driver and a mode; 0 with
// the reason in LastErrorText when nothing fits.
int D3DAppChooseDriverAndMode(const D3DAppInfo& info, int32_t* driver, int32_t* mode, int32_t width,
                              int32_t height, int32_t bitsPerPixel);
// Sets every mode's can-do flag for the driver (totalVideoMemory 0:
// unknown) and the current mode copy's.
void D3DAppApplyModeFilter(D3DAppInfo& info, int32_t driver, uint32_t totalVideoMemory);

}  // namespace velmora
