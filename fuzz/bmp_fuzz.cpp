// Windows bitmap files: the whole file image to the reader.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "host/display/bmp_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto bitmap = velmora::DecodeBmp(std::span<const uint8_t>(data, size), &error);
    // A refusal always says why.
    if (!bitmap && error.empty()) __builtin_trap();
    // A picture holds all its pixels.
    if (bitmap && bitmap->pixels.size() != size_t(bitmap->width) * size_t(bitmap->height)) __builtin_trap();
    return 0;
}
