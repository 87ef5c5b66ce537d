/*
 * Holds the display state shared by the 2D layer and fills it from a pixel format. SetGuiDisplay
 * stores the surfaces, size, depth and channel widths and then derives the colour key from them;
 * page counts and the software-blit switch are not touched by it.
 */
#include "gui/surface/gui_display.h"

#include "gui/surface/pixel_convert.h"
#include "gui/surface/surface_copy.h"

namespace velmora {

uint16_t GuiScreenWidth = 640;
uint16_t GuiScreenHeight = 480;
uint16_t GuiPixelDepth = 16;
uint8_t RedBits = 5;
uint8_t GreenBits = 5;
uint8_t BlueBits = 5;
DisplayDevice* GuiDirectDraw = nullptr;
Surface* GuiPrimarySurface = nullptr;
Surface* GuiBackSurface = nullptr;
int32_t FlipPageCount = 1;
int32_t FlipPageIndex = 0;
uint8_t GuiSoftwareBlit = 0;
uint8_t GuiColourDepth = 2;
uint16_t KeyPixel = 0;
uint32_t KeyPixelWords[2] = {0, 0};
HRESULT LastDrawResult = DD_OK;

uint8_t ChannelBits(uint32_t mask) {
    uint8_t n = 0;
    // Each step clears the lowest set bit, so 0x07E0 takes six steps and a zero mask gives 0.
    for (; mask; mask &= mask - 1) ++n;
    return n;
}

void SetInterfaceColourKey() {
    // With six green bits 0x03E0 becomes 0x07C0.
    KeyPixel = uint16_t(GuiPixelDepth == 16 ? MapRgbToPixel(0x03E0) : 0);
    KeyPixelWords[0] = KeyPixelWords[1] = KeyPixel;
}

void SetGuiDisplay(DisplayDevice* device, Surface* primary, Surface* back, int32_t width, int32_t height,
                   const PixelFormat& format) {
    GuiDirectDraw = device;
    GuiPrimarySurface = primary;
    GuiBackSurface = back;
    GuiScreenWidth = uint16_t(width);
    GuiScreenHeight = uint16_t(height);
    // Any bit count other than 8 is recorded as 16.
    GuiPixelDepth = uint16_t(format.bitCount == 8 ? 8 : 16);
    GuiColourDepth = GuiPixelDepth == 8 ? 1 : 2;
    if (GuiPixelDepth == 8) {
        RedBits = GreenBits = BlueBits = 5;
    } else {
        RedBits = ChannelBits(format.redMask);
        GreenBits = ChannelBits(format.greenMask);
        BlueBits = ChannelBits(format.blueMask);
    }
    // Must come last, since the key is computed from the depth and channel widths set above.
    SetInterfaceColourKey();
}

void ClearGuiDisplaySurfaces() {
    GuiDirectDraw = nullptr;
    GuiPrimarySurface = nullptr;
    GuiBackSurface = nullptr;
}

void GuiCopyPlain(Surface* from, const DisplayRect& fromRect, Surface* to, const DisplayRect& toRect) {
    if (GuiSoftwareBlit) {
        SurfaceCopy(from, fromRect, to, toRect, 0);
    } else {
        // Blt takes the destination through a non-const pointer, hence the local copy.
        DisplayRect d = toRect;
        LastDrawResult = to->Blt(&d, from, &fromRect, DDBLT_WAIT, nullptr);
    }
}

}  // namespace velmora
