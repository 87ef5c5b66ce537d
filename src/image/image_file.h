// The image object of the picture loaders: one 8-bit palettised picture,
// optionally a frame of an animation chained to its neighbours.
//
// An ImageFile owns its palette and pixel buffers (allocated with new[]).
// Frames of an animation form a doubly linked chain through nextFrame and
// previousFrame; DestroyImageFile frees the whole chain at once.
#pragma once

#include <cstdint>

namespace velmora {

struct ImageFile {
    int32_t width = 0;
    int32_t height = 0;
    uint32_t spare = 0;               // always 0
    uint8_t* palette = nullptr;       // 256 x {red, green, blue}, as stored in the file
    uint8_t* pixels = nullptr;        // one palette index per pixel, rows top to bottom
    ImageFile* nextFrame = nullptr;
    ImageFile* previousFrame = nullptr;
};

// Largest picture any reader accepts (pixels per frame). The formats allow
// 65535 x 65535; a bound keeps a damaged size field from asking for gigabytes.
inline constexpr uint64_t kMaxImagePixels = uint64_t(1) << 28;

// Frees the image's buffers and destroys every frame linked to it in both
// directions, then the image itself. Null does nothing.
void DestroyImageFile(ImageFile* image);

// Frees the pixel and palette buffers of one frame and clears the pointers.
void FreeImageBuffers(ImageFile& image);

// Appends frame after the last frame of chain.
void LinkImageFrame(ImageFile* chain, ImageFile* frame);

// Loads path into image (a new image when null), choosing the reader by the
// file name's extension: ".gif", ".flc", ".lbm", ".pcx", ".fli" in any case.
// Any other extension returns null and leaves the image untouched.
ImageFile* LoadImageFile(ImageFile* image, const char* path);

// The three single-picture loaders. With a null image a new one is created
// and destroyed again on failure; a given image is returned on success and
// keeps what the reader left in it on failure (the result is then null).
ImageFile* LoadLbmImage(ImageFile* image, const char* path);
ImageFile* LoadPcxImage(ImageFile* image, const char* path);
ImageFile* LoadGifImage(ImageFile* image, const char* path);

// Nearest-neighbour resample in place; the palette is unchanged. Nothing
// happens for a null image, a size below 1 pixel, or when memory runs out.
void RescaleImage(ImageFile* image, int32_t newWidth, int32_t newHeight);

// Allocates n bytes for a reader (null when memory runs out or n is absurd).
uint8_t* AllocImageBuffer(uint64_t n);

}  // namespace velmora
