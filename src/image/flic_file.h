// FLI/FLC animations: every frame becomes an ImageFile of the chain.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "image/image_file.h"

namespace velmora {

struct FlicHeader {
    uint32_t size = 0;
    uint16_t magic = 0;  // 0xAF11 (FLI) or 0xAF12 (FLC)
    uint16_t frames = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t depth = 0;  // must be 8
};

// An open animation: the file's bytes and the read position of the next frame.
struct FlicFile {
    std::vector<uint8_t> data;
    size_t position = 0;
};

// Frame chunk types.
enum FlicChunkType : uint16_t {
    kFlicColour256 = 4,
    kFlicWordDelta = 7,
    kFlicColour64 = 11,
    kFlicByteDelta = 12,
    kFlicBlack = 13,
    kFlicByteRun = 15,
    kFlicCopy = 16,
    kFlicPostageStamp = 18,
    kFlicPrefix = 0xF100,
};

inline constexpr uint16_t kFlicFrameMagic = 0xF1FA;

// What a file can stand for. A frame header of 16 bytes (even a damaged
// one) makes a whole picture, and a 6-byte chunk can paint all of it, so
// nothing in the format ties the pixels to the file's size. The loader does:
// the picture, and all frames of the chain together, take at most
// kFlicPixelsPerFileByte pixels per byte of the file (a 320 x 200 picture
// needs 4 bytes, 100 unchanged 640 x 480 frames under 2 KB), and never more
// than kMaxFlicChainPixels. A picture beyond that is refused at open; the
// chain ends before the frame that would pass it.
inline constexpr uint64_t kFlicPixelsPerFileByte = 16384;
inline constexpr uint64_t kMaxFlicChainPixels = kMaxImagePixels;

// The pixels a file of `fileSize` bytes may stand for.
inline constexpr uint64_t FlicPixelBudget(uint64_t fileSize) {
    return fileSize < kMaxFlicChainPixels / kFlicPixelsPerFileByte ? fileSize * kFlicPixelsPerFileByte
                                                                   : kMaxFlicChainPixels;
}

// Loads every frame of the animation at path. With a null image the first
// frame is the result; a given image gets the frames linked after the last
// frame of its chain and stays the result. A file that cannot be opened
// returns the given image (null when none).
ImageFile* LoadFlicImage(ImageFile* image, const char* path);
ImageFile* LoadFlicData(ImageFile* image, std::vector<uint8_t> data);

// 0 opened (the position is at the first frame, behind a prefix chunk), 1
// cannot open, not an 8-bit FLI/FLC file, or a picture larger than the
// file's FlicPixelBudget.
int OpenFlicFile(const char* path, FlicFile& file, FlicHeader& header);
int OpenFlicData(std::vector<uint8_t> data, FlicFile& file, FlicHeader& header);
void CloseFlicFile(FlicFile& file);

// Decodes the next frame over a copy of the previous frame (all zero when
// there is none). pixels and palette receive new buffers (new[]).
// 0 success; 1 out of memory or no frame left in the file; -1 bad frame
// magic; 2 a chunk or packet that does not fit the frame's data (what was
// decoded before it stays).
int DecodeFlicFrame(FlicFile& file, const FlicHeader& header, const uint8_t* previousPixels,
                    const uint8_t* previousPalette, uint8_t*& pixels, uint8_t*& palette);

}  // namespace velmora
