/*
 * Decodes IFF pictures with 8 planes into one byte per pixel, and builds new ones in the
 * byte-per-pixel "PBM " form. Reading takes the header, palette and body in turn, each found by
 * FindIffChunk, and every row passes through ReadRow before its pixels are stored. For writing,
 * BuildLbmFile assembles the entire file in memory and patches in the lengths known only at the
 * end, then WriteLbmFile stores it.
 */
#include "image/lbm_file.h"

#include <cstdio>
#include <cstring>

#include "image/byte_run1.h"
#include "image/image_file.h"
#include "image/image_file_io.h"

namespace velmora {

namespace {

// The two reads stand in separate statements because the evaluation order within one expression is
// not fixed, and the high byte must come first.
uint16_t BeU16(ByteReader& r) {
    uint8_t hi = r.U8();
    uint8_t lo = r.U8();
    return uint16_t((hi << 8) | lo);
}

uint32_t BeU32(ByteReader& r) {
    uint32_t hi = BeU16(r);
    return (hi << 16) | BeU16(r);
}

void PutBeU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

void PutBeU32(std::vector<uint8_t>& out, uint32_t v) {
    PutBeU16(out, uint16_t(v >> 16));
    PutBeU16(out, uint16_t(v));
}

void PatchBeU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    out[at] = uint8_t(v >> 24);
    out[at + 1] = uint8_t(v >> 16);
    out[at + 2] = uint8_t(v >> 8);
    out[at + 3] = uint8_t(v);
}

void PutId(std::vector<uint8_t>& out, const char* id) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(id[i]));
}

// Fields stand in file order, 20 bytes in all, and are read one at a time because the file is
// big-endian. Only the size, planes, masking and compression affect decoding.
struct BitmapHeader {
    uint16_t width = 0, height = 0;
    int16_t x = 0, y = 0;
    uint8_t planes = 0, masking = 0, compression = 0, pad = 0;
    uint16_t transparent = 0;
    uint8_t xAspect = 0, yAspect = 0;
    int16_t pageWidth = 0, pageHeight = 0;
};

int Fail(int code, const char* message, const char* path) {
    std::fprintf(stderr, message, path ? path : "");
    return code;
}

int MemoryError() {
    std::fputs("Memory allocation error", stderr);
    return 8;
}

// Reads one stored row of length bytes, packed or not.
bool ReadRow(ByteReader& file, bool packed, uint8_t* row, uint32_t length) {
    if (packed) return UnpackByteRun1(file, row, length) == length;
    return file.Read(row, length);
}

}  // namespace

// Searches the bytes from the start of the file for the four characters instead of walking from
// chunk to chunk, so chunks may come in any order. On success the reader stands on the first data
// byte, behind the length.
int FindIffChunk(ByteReader& file, const char* id, IffChunk& out) {
    file.Seek(0);
    if (!id || std::strlen(id) != 4) return 2;
    size_t matched = 0;
    while (matched < 4) {
        if (file.Remaining() < 1) return 1;
        char c = char(file.U8());
        if (c == id[matched]) {
            ++matched;
        } else {
            // The byte that broke the match may itself begin the id: in "BBMHD" the second B
            // counts as the first match.
            matched = (c == id[0]) ? 1 : 0;
        }
    }
    std::memcpy(out.id, id, 4);
    out.id[4] = 0;
    if (file.Remaining() < 4) return 1;
    out.length = BeU32(file);
    return 0;
}

// pixels and palette are overwritten without being freed, so they must own nothing on entry. After
// an error the caller owns what was already allocated, such as the palette when the body is
// damaged.
int ReadLbmData(std::span<const uint8_t> data, const char* path, uint8_t*& pixels,
                uint8_t*& palette, int32_t& width, int32_t& height) {
    ByteReader file(data);
    uint8_t head[12];
    if (!file.Read(head, sizeof head)) return Fail(2, "Error reading file: %s\n", path);
    if (std::memcmp(head, "FORM", 4) != 0 && std::memcmp(head, "LIST", 4) != 0 &&
        std::memcmp(head, "CAT ", 4) != 0)
        return Fail(3, "Error:  %s is not an LBM file.\n", path);
    const bool chunky = std::memcmp(head + 8, "PBM ", 4) == 0;

    IffChunk chunk;
    if (FindIffChunk(file, "BMHD", chunk) != 0) return Fail(4, "Error reading file: %s\n", path);
    BitmapHeader h;
    h.width = BeU16(file);
    h.height = BeU16(file);
    h.x = int16_t(BeU16(file));
    h.y = int16_t(BeU16(file));
    h.planes = file.U8();
    h.masking = file.U8();
    h.compression = file.U8();
    h.pad = file.U8();
    h.transparent = BeU16(file);
    h.xAspect = file.U8();
    h.yAspect = file.U8();
    h.pageWidth = int16_t(BeU16(file));
    h.pageHeight = int16_t(BeU16(file));
    if (!file.ok()) return Fail(5, "Error reading file: %s\n", path);
    // A masking value of 1 adds a ninth plane to each bit-plane row. It is read to keep the rows
    // in step but adds nothing to the pixels.
    const uint32_t masking = h.masking == 1 ? 1 : 0;
    if (h.planes != 8) return Fail(6, "Error reading file: %s\n", path);

    if (FindIffChunk(file, "CMAP", chunk) != 0) return Fail(7, "Error reading file: %s\n", path);
    // The palette is 768 bytes whatever the chunk length says; a short
    // "CMAP" is read on into the bytes that follow it. Where the file ends
    // first (a small picture with few colours), the rest stays black.
    palette = AllocImageBuffer(768);
    if (!palette) return MemoryError();
    std::memset(palette, 0, 768);
    const size_t colourBytes = file.Remaining() < 768 ? file.Remaining() : 768;
    file.Read(palette, colourBytes);

    if (FindIffChunk(file, "BODY", chunk) != 0) return Fail(9, "Error reading file: %s\n", path);

    width = h.width;
    height = h.height;
    const uint32_t w = h.width;
    const uint32_t evenWidth = (w + 1) & ~1u;
    // Bit-plane rows are padded to whole 16-bit words.
    const uint32_t planeRow = ((w + 15) / 16) * 2;
    // With a width of 321, a chunky row takes 322 bytes and a plane 42, so eight planes take 336
    // and a mask makes it 378.
    const uint32_t rowLength = chunky ? evenWidth : (8 + masking) * planeRow;
    const bool packed = h.compression != 0;

    // A packed byte pair yields at most 128 bytes: a body that cannot hold
    // the picture is refused before its pixels are allocated.
    const uint64_t needed = uint64_t(rowLength) * h.height;
    // A 320 x 200 chunky picture needs 64000 bytes, so a packed body under 1000 bytes is refused.
    const uint64_t available = uint64_t(file.Remaining()) * (packed ? 64 : 1);
    if (needed > available) return Fail(10, "Error reading file: %s\n", path);
    if (uint64_t(w) * h.height > kMaxImagePixels) return MemoryError();

    pixels = AllocImageBuffer(uint64_t(w) * h.height);
    if (!pixels) return MemoryError();
    std::vector<uint8_t> row;
    row.resize(rowLength + 16);

    for (uint32_t y = 0; y < h.height; ++y) {
        if (!ReadRow(file, packed, row.data(), rowLength))
            return Fail(10, "Error reading file: %s\n", path);
        uint8_t* out = pixels + size_t(y) * w;
        if (chunky) {
            std::memcpy(out, row.data(), w);
            continue;
        }
        // Plane k supplies bit k of the index. For x = 10 the mask is 0x20 in byte 1 of each
        // plane; if just planes 0 and 2 have it set, the pixel is 5.
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t byte = x / 8;
            const uint8_t bit = uint8_t(0x80 >> (x % 8));
            uint8_t value = 0;
            for (uint32_t k = 0; k < 8; ++k) {
                if (row[k * planeRow + byte] & bit) value |= uint8_t(1u << k);
            }
            out[x] = value;
        }
    }
    return 0;
}

int ReadLbmFile(const char* path, uint8_t*& pixels, uint8_t*& palette, int32_t& width,
                int32_t& height) {
    std::vector<uint8_t> data;
    if (!ReadImageFileBytes(path, data)) return Fail(1, "Error opening file: %s\n", path);
    return ReadLbmData(data, path, pixels, palette, width, height);
}

std::vector<uint8_t> BuildLbmFile(const uint8_t* pixels, const uint8_t* palette, int32_t width,
                                  int32_t height) {
    std::vector<uint8_t> out;
    if (!pixels || !palette || width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF)
        return out;
    out.reserve(824 + size_t(height) * (size_t(width) + size_t(width) / 64 + 4));
    PutId(out, "FORM");
    PutBeU32(out, 0);
    PutId(out, "PBM ");
    PutId(out, "BMHD");
    PutBeU32(out, 20);
    PutBeU16(out, uint16_t(width));
    PutBeU16(out, uint16_t(height));
    PutBeU16(out, 0);  // x
    PutBeU16(out, 0);  // y
    out.push_back(8);  // planes
    out.push_back(0);  // masking
    out.push_back(1);  // compression: ByteRun1
    out.push_back(0);  // pad
    PutBeU16(out, 0);  // transparent colour
    out.push_back(5);  // x aspect
    out.push_back(6);  // y aspect
    PutBeU16(out, 320);
    PutBeU16(out, 200);
    PutId(out, "CMAP");
    PutBeU32(out, 768);
    out.insert(out.end(), palette, palette + 768);
    PutId(out, "BODY");
    PutBeU32(out, 0);
    uint32_t body = 0;
    for (int32_t y = 0; y < height; ++y)
        body += PackByteRun1Row(out, pixels + size_t(y) * size_t(width), uint32_t(width));
    // The fixed part is 824 bytes: 12 for the form, 28 for BMHD, 776 for CMAP and 8 for the BODY
    // id and length. That puts the body length at 820, and the form length, which leaves out its
    // own first 8 bytes, is body + 816. A change to the chunks above must adjust these numbers.
    PatchBeU32(out, 820, body);
    PatchBeU32(out, 4, body + 816);
    return out;
}

int WriteLbmFile(const char* path, const uint8_t* pixels, const uint8_t* palette, int32_t width,
                 int32_t height) {
    if (!pixels || !palette) {
        std::fputs("Error, no valid picture data available\n", stderr);
        return 1;
    }
    if (width == 0 || height == 0) {
        std::fputs("Error, can't save a picture with a size of 0.\n", stderr);
        return 1;
    }
    std::vector<uint8_t> file = BuildLbmFile(pixels, palette, width, height);
    // Negative sides and sides above 65535 end here, before an existing file is opened and
    // truncated.
    if (file.empty()) {
        std::fputs("Error, can't save a picture with a size of 0.\n", stderr);
        return 1;
    }
    return WriteImageFileBytes(path, file);
}

}  // namespace velmora
