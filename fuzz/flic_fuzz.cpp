// FLI/FLC animations: the whole file image to the loader, every frame of
// the chain it builds.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/flic_file.h"
#include "image/image_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    velmora::ImageFile* image = velmora::LoadFlicData(nullptr, std::vector<uint8_t>(data, data + size));
    // Touch every frame's first and last pixel: a frame's buffers must hold
    // the picture the header announces.
    unsigned sum = 0;
    for (velmora::ImageFile* f = image; f; f = f->nextFrame) {
        const size_t area = size_t(f->width) * size_t(f->height);
        if (area && f->pixels) sum += f->pixels[0] + f->pixels[area - 1];
        if (f->palette) sum += f->palette[767];
    }
    velmora::DestroyImageFile(image);
    return int(sum & 0);
}
