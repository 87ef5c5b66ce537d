// LBM pictures: IFF "FORM" files with the chunks "BMHD", "CMAP" and "BODY",
// chunky ("PBM ") or bit-planar (any other form type, read as ILBM).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/base/byte_io.h"

namespace velmora {

struct IffChunk {
    char id[5] = {};
    uint32_t length = 0;
};

// Searches from the start of the file for the first occurrence of the four
// characters of id (anywhere, not by walking the chunk list) and reads the
// big-endian length after it; the reader is left at the chunk's data.
// 0 found, 1 not found or read failure, 2 id not 4 characters long.
int FindIffChunk(ByteReader& file, const char* id, IffChunk& out);

// Reads an LBM picture. Buffers are handed to pixels and palette as soon as
// they are allocated (new[]); the caller owns them on success and failure.
// 0 success; 1 cannot open; 2 header unreadable; 3 not an IFF file; 4/5 no
// or short "BMHD"; 6 not 8 planes; 7 no or short "CMAP"; 8 out of memory;
// 9 no "BODY"; 10 body shorter than the picture.
int ReadLbmFile(const char* path, uint8_t*& pixels, uint8_t*& palette, int32_t& width,
                int32_t& height);
int ReadLbmData(std::span<const uint8_t> file, const char* path, uint8_t*& pixels,
                uint8_t*& palette, int32_t& width, int32_t& height);

// Builds the LBM file image of a picture: a "PBM " form with BMHD at 12, CMAP
// at 40, BODY at 816 and the ByteRun1 rows from 824. Empty on bad arguments.
std::vector<uint8_t> BuildLbmFile(const uint8_t* pixels, const uint8_t* palette, int32_t width,
                                  int32_t height);

// Writes a picture as an LBM file. 0 success, 1 no picture / zero size /
// cannot create the file, 2 write failure (a partial file may remain).
int WriteLbmFile(const char* path, const uint8_t* pixels, const uint8_t* palette, int32_t width,
                 int32_t height);

}  // namespace velmora
