// GIF pictures: the whole file image to the reader.
#include <cstddef>
#include <cstdint>
#include <span>

#include "image/gif_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint8_t* pixels = nullptr;
    uint8_t* palette = nullptr;
    int32_t width = 0, height = 0;
    velmora::ReadGifData(std::span<const uint8_t>(data, size), "fuzz.gif", pixels, palette, width,
                         height);
    delete[] pixels;
    delete[] palette;
    return 0;
}
