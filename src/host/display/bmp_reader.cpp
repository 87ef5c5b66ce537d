/*
 * Decodes uncompressed 8-bit and 24-bit BMP data into rows of RGB pixels, top row first.
 * ReadBmpFile loads the bytes and hands them to DecodeBmp, which checks header, size, palette and
 * pixel range in that order before it allocates the output. A failure returns nothing, with the
 * reason passed through Fail.
 */
#include "host/display/bmp_reader.h"

#include <cstdio>
#include <vector>

#include "platform/base/byte_io.h"

namespace velmora {

namespace {

// Bounds the arithmetic below: at most 16384 rows of 49152 bytes, which still fits in 32 bits.
constexpr int32_t kMaxSide = 16384;

// The error pointer may be null. On success the caller's string is left as it was.
std::optional<DecodedBitmap> Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return std::nullopt;
}

}  // namespace

std::optional<DecodedBitmap> DecodeBmp(std::span<const uint8_t> file, std::string* error) {
    ByteReader r(file);
    if (r.U8() != 'B' || r.U8() != 'M') return Fail(error, "not a bitmap file");
    r.U32();  // file size as recorded; the real size is what counts
    r.U32();  // reserved
    const uint32_t pixelOffset = r.U32();
    const uint32_t headerSize = r.U32();
    int32_t width, height;
    uint16_t planes, bitCount;
    uint32_t compression = 0, colorsUsed = 0;
    size_t paletteEntrySize = 4;
    if (headerSize == 12) {
        // The older core header: 16-bit sizes, three-byte palette entries.
        width = r.U16();
        height = r.I16();
        planes = r.U16();
        bitCount = r.U16();
        paletteEntrySize = 3;
    } else if (headerSize >= 40) {
        width = r.I32();
        height = r.I32();
        planes = r.U16();
        bitCount = r.U16();
        compression = r.U32();
        r.U32();  // image size
        r.I32();  // resolution x
        r.I32();  // resolution y
        colorsUsed = r.U32();
        r.U32();  // important colours
    } else {
        return Fail(error, "unknown bitmap header size " + std::to_string(headerSize));
    }
    if (!r.ok()) return Fail(error, "bitmap header cut short");
    if (planes != 1) return Fail(error, "bitmap with " + std::to_string(planes) + " planes");
    if (bitCount != 8 && bitCount != 24) return Fail(error, "unsupported bit depth " + std::to_string(bitCount));
    if (compression != 0) return Fail(error, "compressed bitmaps are not supported");
    const bool topDown = height < 0;
    // INT32_MIN has no positive counterpart, so it becomes 0 and the size check rejects it.
    if (topDown) height = height == INT32_MIN ? 0 : -height;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return Fail(error, "bad bitmap size " + std::to_string(width) + "x" + std::to_string(height));

    // Zeroed in full, so a pixel index past colorsUsed still reads a defined entry, 0.
    uint32_t palette[256] = {};
    if (bitCount == 8) {
        // Zero stands for the full 256 entries, and the 12-byte header, which has no such field,
        // also takes this path.
        if (colorsUsed == 0) colorsUsed = 256;
        if (colorsUsed > 256) return Fail(error, "bitmap palette of " + std::to_string(colorsUsed) + " colours");
        if (!r.Seek(14 + size_t(headerSize))) return Fail(error, "bitmap palette missing");
        for (uint32_t i = 0; i < colorsUsed; ++i) {
            // Entries are stored blue, green, red. Declarators are evaluated left to right, so the
            // three reads keep that order, which function arguments would not guarantee.
            const uint8_t b = r.U8(), g = r.U8(), rd = r.U8();
            if (paletteEntrySize == 4) r.U8();
            palette[i] = MakeRgb(rd, g, b);
        }
        if (!r.ok()) return Fail(error, "bitmap palette cut short");
    }

    // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, giving a stride of 16 for
    // 15 bytes of data.
    const size_t stride = ((size_t(width) * bitCount + 31) / 32) * 4;
    // The offset is tested first so that the subtraction cannot wrap round.
    if (pixelOffset > file.size() || stride * size_t(height) > file.size() - pixelOffset)
        return Fail(error, "bitmap pixels cut short");

    DecodedBitmap out;
    out.width = width;
    out.height = height;
    out.pixels.resize(size_t(width) * size_t(height));
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t* src = file.data() + pixelOffset + stride * size_t(row);
        // Rows are stored bottom first unless the height was negative: of 3 rows, stored row 0
        // becomes y = 2.
        const int32_t y = topDown ? row : height - 1 - row;
        uint32_t* dst = out.pixels.data() + size_t(y) * size_t(width);
        if (bitCount == 8) {
            for (int32_t x = 0; x < width; ++x) dst[x] = palette[src[x]];
        } else {
            for (int32_t x = 0; x < width; ++x) dst[x] = MakeRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
        }
    }
    return out;
}

std::optional<DecodedBitmap> ReadBmpFile(const std::string& path, std::string* error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return Fail(error, "cannot open " + path);
    std::vector<uint8_t> data;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        data.insert(data.end(), buf, buf + n);
        // Tested after the append, so data may pass 1 GiB by part of one buffer. What was read
        // still goes to DecodeBmp, as it does when a read error ends the loop.
        if (data.size() > (size_t(1) << 30)) break;  // no real bitmap is this big
    }
    std::fclose(f);
    return DecodeBmp(data, error);
}

}  // namespace velmora
