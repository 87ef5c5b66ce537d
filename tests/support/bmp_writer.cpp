/*
 * Builds uncompressed bitmaps in memory and, as a separate step, saves bytes to disk. Both pixel
 * writers put the shared headers first, then append any palette and the padded rows, so the sizes
 * and offsets computed for the headers must match what follows.
 */
#include "support/bmp_writer.h"

#include <cstdio>

#include "platform/base/byte_io.h"

namespace velmora::test {

namespace {

void WriteHeaders(ByteWriter& w, int width, int height, int bitCount, uint32_t paletteBytes, uint32_t colorsUsed,
                  bool topDown) {
    // Rows are padded to whole 32-bit words: 5 pixels at 24 bits are 120 bits, so 16 bytes, one of
    // them padding.
    const uint32_t stride = ((uint32_t(width) * uint32_t(bitCount) + 31) / 32) * 4;
    const uint32_t pixelOffset = 14 + 40 + paletteBytes;
    w.U8('B');
    w.U8('M');
    w.U32(pixelOffset + stride * uint32_t(height));
    w.U32(0);
    w.U32(pixelOffset);
    w.U32(40);
    w.I32(width);
    // A negative height tells readers that the rows run top to bottom.
    w.I32(topDown ? -height : height);
    w.U16(1);
    w.U16(uint16_t(bitCount));
    w.U32(0);
    w.U32(stride * uint32_t(height));
    w.I32(2835);
    w.I32(2835);
    w.U32(colorsUsed);
    w.U32(0);
}

}  // namespace

std::vector<uint8_t> WriteBmp8(int width, int height, const std::vector<uint8_t>& indices,
                               const std::vector<uint32_t>& palette, bool topDown) {
    ByteWriter w;
    // An empty palette still takes 256 black entries, so the pixels start at 14 + 40 + 1024 =
    // 1078.
    const uint32_t count = palette.empty() ? 256 : uint32_t(palette.size());
    WriteHeaders(w, width, height, 8, count * 4, palette.empty() ? 0 : count, topDown);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t c = i < palette.size() ? palette[i] : 0;
        w.U8(uint8_t(c));
        w.U8(uint8_t(c >> 8));
        w.U8(uint8_t(c >> 16));
        w.U8(0);
    }
    const int stride = ((width * 8 + 31) / 32) * 4;
    for (int row = 0; row < height; ++row) {
        const int y = topDown ? row : height - 1 - row;
        for (int x = 0; x < width; ++x) w.U8(indices[size_t(y * width + x)]);
        w.Zeros(size_t(stride - width));
    }
    return w.Take();
}

std::vector<uint8_t> WriteBmp24(int width, int height, const std::vector<uint32_t>& pixels, bool topDown) {
    ByteWriter w;
    WriteHeaders(w, width, height, 24, 0, 0, topDown);
    const int stride = ((width * 24 + 31) / 32) * 4;
    for (int row = 0; row < height; ++row) {
        // For height 3, bottom-up order takes input rows 2, 1, 0.
        const int y = topDown ? row : height - 1 - row;
        for (int x = 0; x < width; ++x) {
            const uint32_t c = pixels[size_t(y * width + x)];
            w.U8(uint8_t(c));
            w.U8(uint8_t(c >> 8));
            w.U8(uint8_t(c >> 16));
        }
        w.Zeros(size_t(stride - width * 3));
    }
    return w.Take();
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing comes first so that a short write still releases the file; buffered bytes may fail
    // only here.
    return std::fclose(f) == 0 && ok;
}

}  // namespace velmora::test
