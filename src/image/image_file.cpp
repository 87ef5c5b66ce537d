/*
 * Creates, links and frees chained pictures, and picks a reader for a path. LoadImageFile sends
 * single pictures through small wrappers to LoadWith, which runs the create, clear, read and
 * clean-up sequence; the two animation extensions go to LoadFlicImage instead. Pixel and palette
 * buffers are released here with delete[], so readers must supply new[] memory, as
 * AllocImageBuffer does.
 */
#include "image/image_file.h"

#include <cctype>
#include <cstring>
#include <new>
#include <string>

#include "image/flic_file.h"
#include "image/gif_file.h"
#include "image/lbm_file.h"
#include "image/pcx_file.h"

namespace velmora {

uint8_t* AllocImageBuffer(uint64_t n) {
    // The 1024 bytes of slack let a reader pad a picture of the largest size: the GIF reader asks
    // for its area plus 256.
    if (n > kMaxImagePixels + 1024) return nullptr;
    // An empty picture still gets a buffer, so that null always means failure.
    return new (std::nothrow) uint8_t[n ? size_t(n) : 1];
}

void FreeImageBuffers(ImageFile& image) {
    delete[] image.pixels;
    delete[] image.palette;
    image.pixels = nullptr;
    image.palette = nullptr;
}

static void DeleteFrame(ImageFile* frame) {
    FreeImageBuffers(*frame);
    frame->width = 0;
    frame->height = 0;
    delete frame;
}

void DestroyImageFile(ImageFile* image) {
    if (!image) return;
    // Walk both directions iteratively: a long animation must not recurse.
    ImageFile* after = image->nextFrame;
    // Both neighbours are saved first, because deleting the image takes its links with it.
    ImageFile* before = image->previousFrame;
    DeleteFrame(image);
    while (after) {
        ImageFile* next = after->nextFrame;
        DeleteFrame(after);
        after = next;
    }
    while (before) {
        ImageFile* prev = before->previousFrame;
        DeleteFrame(before);
        before = prev;
    }
}

void LinkImageFrame(ImageFile* chain, ImageFile* frame) {
    ImageFile* last = chain;
    while (last->nextFrame) last = last->nextFrame;
    last->nextFrame = frame;
    frame->previousFrame = last;
}

namespace {

using Reader = int (*)(const char*, uint8_t*&, uint8_t*&, int32_t&, int32_t&);

ImageFile* LoadWith(ImageFile* image, const char* path, Reader reader) {
    bool created = false;
    if (!image) {
        image = new (std::nothrow) ImageFile();
        if (!image) return nullptr;
        created = true;
    }
    // The old buffers go before the reader runs, since a reader such as ReadLbmFile overwrites the
    // two pointers without freeing them. A failed reload therefore loses the previous picture too.
    FreeImageBuffers(*image);
    if (reader(path, image->pixels, image->palette, image->width, image->height) == 0) return image;
    if (created) DestroyImageFile(image);
    return nullptr;
}

std::string LowerExtension(const char* path) {
    std::string p = path ? path : "";
    size_t slash = p.find_last_of("/\\");
    size_t dot = p.rfind('.');
    // A dot before the last slash belongs to a folder name: "maps.v2/title" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = p.substr(dot);
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

}  // namespace

ImageFile* LoadLbmImage(ImageFile* image, const char* path) { return LoadWith(image, path, ReadLbmFile); }
ImageFile* LoadPcxImage(ImageFile* image, const char* path) { return LoadWith(image, path, ReadPcxFile); }
ImageFile* LoadGifImage(ImageFile* image, const char* path) { return LoadWith(image, path, ReadGifFile); }

ImageFile* LoadImageFile(ImageFile* image, const char* path) {
    std::string ext = LowerExtension(path);
    if (ext == ".gif") return LoadGifImage(image, path);
    if (ext == ".flc") return LoadFlicImage(image, path);
    if (ext == ".lbm") return LoadLbmImage(image, path);
    if (ext == ".pcx") return LoadPcxImage(image, path);
    if (ext == ".fli") return LoadFlicImage(image, path);
    return nullptr;
}

}  // namespace velmora
