// The display as the 2D layer sees it: one set of globals written by the
// display framework when it makes its surfaces (and by the screens that
// bring the display to their size), read by every 2D routine.
//
// Global because every screen, panel and helper of the 2D layer reaches
// them without a context, exactly as the surfaces they describe are global.
#pragma once

#include <cstdint>

#include "host/display/display_device.h"
#include "host/display/display_result.h"
#include "host/display/surface.h"

namespace velmora {

extern uint16_t GuiScreenWidth;
extern uint16_t GuiScreenHeight;
// Bits per pixel of the display: 8 or 16.
extern uint16_t GuiPixelDepth;
// The bit counts of the display's red, green and blue masks (5 or 6; all 5
// in 8-bit modes).
extern uint8_t RedBits;
extern uint8_t GreenBits;
extern uint8_t BlueBits;
// The display object and its primary and back surfaces (not references:
// the framework owns them).
extern DisplayDevice* GuiDirectDraw;
extern Surface* GuiPrimarySurface;
extern Surface* GuiBackSurface;
// Flip pages: the number of pages the dirty rectangles are kept for (1
// without page flipping) and the page that is the back buffer now.
extern int32_t FlipPageCount;
extern int32_t FlipPageIndex;
// When set, every 2D copy goes through SurfaceCopy instead of Blt.
extern uint8_t GuiSoftwareBlit;
// The interface colour depth: 1 for 8-bit, 2 for 16-bit.
extern uint8_t GuiColourDepth;
// The interface colour key: pure green of the 5-5-5 format in the display's
// format (0 in 8-bit modes), as a 16-bit word and as the low/high key pair
// every interface surface carries.
extern uint16_t KeyPixel;
extern uint32_t KeyPixelWords[2];
// The result of the last display call made by the 2D layer.
extern HRESULT LastDrawResult;

// Copies fromRect of one surface onto toRect of another without the colour
// key (pages, saved backgrounds): through SurfaceCopy when the software-blit
// switch is set, else the surface's own blit, whose result is kept.
void GuiCopyPlain(Surface* from, const DisplayRect& fromRect, Surface* to, const DisplayRect& toRect);

// Takes the display's size, depth and channel widths from a pixel format
// (channel widths of 8-bit formats are 5) and its surfaces; the key pair is
// set again from the new format.
void SetGuiDisplay(DisplayDevice* device, Surface* primary, Surface* back, int32_t width, int32_t height,
                   const PixelFormat& format);
// Sets KeyPixel and KeyPixelWords from the current format.
void SetInterfaceColourKey();
// Clears the surface pointers (the framework released them).
void ClearGuiDisplaySurfaces();

// Number of set bits of a channel mask.
uint8_t ChannelBits(uint32_t mask);

}  // namespace velmora
