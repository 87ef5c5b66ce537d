// Conversion of a surface's pixels to 32-bit ARGB (0xAARRGGBB, alpha 0xFF),
// as the presenter shows them.
//
// 8-bit pixels go through the 256 palette colours. 5-6-5 and 5-5-5 pixels
// are widened with shifts and ORs a row at a time; other 16-bit layouts go
// through two 256-entry tables, one per byte of the pixel: widening a
// channel to eight bits only shifts and ORs its bits, so the colour of a
// pixel is the OR of what its low byte and its high byte contribute.
#pragma once

#include <cstdint>

#include "host/display/palette.h"
#include "host/display/surface_desc.h"

namespace velmora {

// The ARGB colour of one pixel of an RGB format, each channel widened to
// eight bits by repeating its top bits (31 of 5 bits gives 255).
uint32_t PixelToArgb(const PixelFormat& format, uint32_t pixel);

class ArgbConverter {
public:
    // Builds the byte tables for a 16-bit format (nothing for 8-bit).
    void SetFormat(const PixelFormat& format);
    // The colours of an 8-bit surface, each as 0xAARRGGBB.
    void SetPaletteArgb(const uint32_t argb[Palette::kEntries]);

    // Converts the view (its format must be the one set) into dst, whose rows
    // are dstPitch bytes apart; the view's width and height are converted.
    void Convert(const SurfaceView& src, uint32_t* dst, int32_t dstPitch) const;

    const PixelFormat& Format() const { return format_; }

private:
    enum Layout { kByteTables, k565, k555 };
    PixelFormat format_;
    Layout layout_ = kByteTables;
    uint32_t lowByte_[256] = {};
    uint32_t highByte_[256] = {};
    uint32_t palette_[256] = {};
};

}  // namespace velmora
