// PCX pictures (run-length coded, with the 256-colour palette that version 5
// files keep at their end).
#pragma once

#include <cstdint>
#include <span>

namespace velmora {

struct PcxHeader {
    uint8_t manufacturer = 0, version = 0, encoding = 0, bitsPerPixel = 0;
    uint16_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    uint16_t hres = 0, vres = 0;
    uint8_t egaPalette[48] = {};
    uint8_t reserved = 0, planes = 0;
    uint16_t bytesPerLine = 0, paletteInfo = 0;
    uint16_t screenWidth = 0, screenHeight = 0;
};

// Reads a PCX picture. Pixel rows are planes x bytes-per-line bytes apart.
// The palette is replaced only by a version 5 file's 256-colour palette.
// 0 success; -1 cannot open; -2 header unreadable; -3 not a PCX file, or
// sizes that do not describe a picture (xmax < xmin, ymax < ymin, rows
// shorter than the width); -4 no memory for the pixels; -5 the pixel data
// ends before the picture; -6 no memory for the palette.
int ReadPcxFile(const char* path, uint8_t*& pixels, uint8_t*& palette, int32_t& width,
                int32_t& height);
int ReadPcxData(std::span<const uint8_t> file, uint8_t*& pixels, uint8_t*& palette,
                int32_t& width, int32_t& height);

}  // namespace velmora
