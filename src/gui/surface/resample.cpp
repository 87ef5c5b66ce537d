/*
 * Scales an image by picking one source pixel for each target pixel. Both public functions share
 * one template, which works out the source column of every target column once and then reuses that
 * table for each row. Bad sizes or a null image give an empty vector.
 */
#include "gui/surface/resample.h"

#include <cstddef>

namespace velmora {
namespace {

template <typename Pixel>
std::vector<Pixel> Resample(const Pixel* pixels, int32_t width, int32_t height, int32_t width2, int32_t height2) {
    std::vector<Pixel> out;
    if (!pixels || width <= 0 || height <= 0 || width2 <= 0 || height2 <= 0) return out;
    out.resize(size_t(width2) * size_t(height2));
    // The source column of every target column, stepped once.
    std::vector<int32_t> columns(static_cast<size_t>(width2));
    int32_t sx = 0;
    int64_t error = 0;
    for (int32_t x = 0; x < width2; ++x) {
        columns[size_t(x)] = sx;
        // The loop yields floor(x * width / width2) without dividing: 2 columns stretched to 4
        // give 0, 0, 1, 1, and 4 shrunk to 2 give 0, 2. The index stays below width.
        for (error += width; error >= width2; error -= width2) ++sx;
    }
    int32_t sy = 0;
    error = 0;
    Pixel* to = out.data();
    for (int32_t y = 0; y < height2; ++y) {
        const Pixel* row = pixels + size_t(sy) * size_t(width);
        for (int32_t x = 0; x < width2; ++x) *to++ = row[columns[size_t(x)]];
        for (error += height; error >= height2; error -= height2) ++sy;
    }
    return out;
}

}  // namespace

std::vector<uint8_t> ResampleImage8(const uint8_t* pixels, int32_t width, int32_t height, int32_t width2,
                                    int32_t height2) {
    return Resample(pixels, width, height, width2, height2);
}

std::vector<uint16_t> ResampleImage16(const uint16_t* pixels, int32_t width, int32_t height, int32_t width2,
                                      int32_t height2) {
    return Resample(pixels, width, height, width2, height2);
}

}  // namespace velmora
