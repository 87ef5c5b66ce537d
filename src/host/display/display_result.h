// Result codes of the display host.
//
// The game tests and prints the codes its display calls return, and its error
// table is keyed by their 32-bit values, so the display host returns the same
// numbers the game was written against: 0 for success, the four generic
// failure codes, and 0x88760000 + n for the display and 3D codes.
#pragma once

#include <cstdint>

#include "host/base/common_results.h"

namespace velmora {

using HRESULT = int32_t;

constexpr HRESULT MakeDisplayResult(uint32_t code) { return HRESULT(0x88760000u + code); }
constexpr bool Succeeded(HRESULT r) { return r >= 0; }
constexpr bool Failed(HRESULT r) { return r < 0; }

constexpr HRESULT DD_OK = 0;
constexpr HRESULT E_NOTIMPL = HRESULT(0x80004001u);
constexpr HRESULT E_FAIL = HRESULT(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = HRESULT(0x8007000Eu);

constexpr HRESULT DDERR_UNSUPPORTED = E_NOTIMPL;
constexpr HRESULT DDERR_GENERIC = E_FAIL;
constexpr HRESULT DDERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DDERR_INVALIDPARAMS = E_INVALIDARG;

constexpr HRESULT DDERR_ALREADYINITIALIZED = MakeDisplayResult(5);
constexpr HRESULT DDERR_CANNOTATTACHSURFACE = MakeDisplayResult(10);
constexpr HRESULT DDERR_CURRENTLYNOTAVAIL = MakeDisplayResult(40);
constexpr HRESULT DDERR_EXCEPTION = MakeDisplayResult(55);
constexpr HRESULT DDERR_INVALIDCAPS = MakeDisplayResult(100);
constexpr HRESULT DDERR_INVALIDMODE = MakeDisplayResult(120);
constexpr HRESULT DDERR_INVALIDOBJECT = MakeDisplayResult(130);
constexpr HRESULT DDERR_INVALIDPIXELFORMAT = MakeDisplayResult(145);
constexpr HRESULT DDERR_INVALIDRECT = MakeDisplayResult(150);
constexpr HRESULT DDERR_LOCKEDSURFACES = MakeDisplayResult(160);
constexpr HRESULT DDERR_NOCOLORKEY = MakeDisplayResult(215);
constexpr HRESULT DDERR_NOEXCLUSIVEMODE = MakeDisplayResult(225);
constexpr HRESULT DDERR_NOTFOUND = MakeDisplayResult(255);
constexpr HRESULT DDERR_OUTOFVIDEOMEMORY = MakeDisplayResult(380);
constexpr HRESULT DDERR_SURFACEALREADYATTACHED = MakeDisplayResult(410);
constexpr HRESULT DDERR_SURFACEBUSY = MakeDisplayResult(430);
constexpr HRESULT DDERR_SURFACELOST = MakeDisplayResult(450);
constexpr HRESULT DDERR_SURFACENOTATTACHED = MakeDisplayResult(460);
constexpr HRESULT DDERR_TOOBIGSIZE = MakeDisplayResult(480);
constexpr HRESULT DDERR_UNSUPPORTEDFORMAT = MakeDisplayResult(510);
constexpr HRESULT DDERR_WASSTILLDRAWING = MakeDisplayResult(540);
constexpr HRESULT DDERR_INVALIDDIRECTDRAWGUID = MakeDisplayResult(561);
constexpr HRESULT DDERR_PRIMARYSURFACEALREADYEXISTS = MakeDisplayResult(564);
constexpr HRESULT DDERR_NOPALETTEATTACHED = MakeDisplayResult(572);
constexpr HRESULT DDERR_NOTFLIPPABLE = MakeDisplayResult(582);
constexpr HRESULT DDERR_NOTLOCKED = MakeDisplayResult(584);
constexpr HRESULT DDERR_WRONGMODE = MakeDisplayResult(587);
constexpr HRESULT DDERR_NOTPALETTIZED = MakeDisplayResult(589);

}  // namespace velmora
