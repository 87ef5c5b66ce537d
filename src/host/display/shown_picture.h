// The picture last put on the screen, kept to tell what a new one changes.
//
// Most presents of a menu hand over the very picture already showing: the
// presenter then need not convert, scale and hand it to the window system
// again, and when a few rows changed (a button lit) it converts only those.
// The copy is of the pixels as the surface holds them, a row's width at a
// time (not its pitch), and, for an 8-bit picture, of the colours shown.
#pragma once

#include <cstdint>
#include <vector>

#include "host/display/palette.h"
#include "host/display/pixel_format.h"
#include "host/display/surface_desc.h"

namespace velmora {

// Rows first .. end - 1 of a picture; empty when end <= first.
struct RowBand {
    int32_t first = 0;
    int32_t end = 0;
    bool Empty() const { return end <= first; }
};

class ShownPicture {
public:
    // Compares the view (with its colours when it is 8-bit; paletteArgb is
    // read only then) with the kept picture, keeps the view in its place and
    // answers the rows from the first that differs to the last that does.
    // Every row when there was no kept picture, or its size, pixel format or
    // colours differ.
    RowBand Take(const SurfaceView& view, const uint32_t* paletteArgb);

    // The screen lost the picture (a window uncovered, a new renderer): the
    // next Take answers every row.
    void Forget() { known_ = false; }

private:
    bool SameShape(const SurfaceView& view, const uint32_t* paletteArgb) const;

    bool known_ = false;
    int32_t width_ = 0;
    int32_t height_ = 0;
    PixelFormat format_;
    uint32_t palette_[Palette::kEntries] = {};
    std::vector<uint8_t> pixels_;  // height_ rows of width_ pixels, packed
};

}  // namespace velmora
