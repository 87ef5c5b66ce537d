#include "image/gif_file.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "image/image_file.h"
#include "image/image_file_io.h"
#include "platform/base/byte_io.h"

namespace velmora {

namespace {

constexpr int kLzwTableSize = 4096;

struct GifHeader {
    char signature[4] = {};
    char version[4] = {};
    uint16_t screenWidth = 0, screenHeight = 0;
    uint8_t flags = 0, background = 0, aspect = 0;
    uint32_t tableEntries = 0;
    uint8_t table[768] = {};
};

struct GifImageDescriptor {
    uint16_t left = 0, top = 0, width = 0, height = 0;
    uint8_t flags = 0;
    uint32_t tableEntries = 0;
    uint8_t table[768] = {};
};

bool ReadColourTable(ByteReader& file, uint8_t flags, uint32_t& entries, uint8_t* table) {
    entries = 0;
    if (!(flags & 0x80)) return true;
    entries = 1u << ((flags & 7) + 1);
    return file.Read(table, entries * 3);
}

bool ReadGifHeader(ByteReader& file, GifHeader& h) {
    file.Read(h.signature, 3);
    file.Read(h.version, 3);
    h.screenWidth = file.U16();
    h.screenHeight = file.U16();
    h.flags = file.U8();
    h.background = file.U8();
    h.aspect = file.U8();
    if (!file.ok()) return false;
    return ReadColourTable(file, h.flags, h.tableEntries, h.table);
}

bool ReadGifImageDescriptor(ByteReader& file, GifImageDescriptor& d) {
    d.left = file.U16();
    d.top = file.U16();
    d.width = file.U16();
    d.height = file.U16();
    d.flags = file.U8();
    if (!file.ok()) return false;
    return ReadColourTable(file, d.flags, d.tableEntries, d.table);
}

// Skips data sub-blocks up to and including the zero-length terminator.
int SkipGifSubBlocks(ByteReader& file) {
    uint8_t length = file.U8();
    while (file.ok() && length != 0) {
        file.Skip(length);
        length = file.U8();
    }
    return file.ok() ? 0 : -1;
}

// Bits of the image data, least significant first, across sub-blocks.
class GifBitStream {
public:
    explicit GifBitStream(ByteReader& file) : file_(file) {}

    // False when the data ends (the terminator or the end of the file)
    // before size bits were read.
    bool ReadCode(int size, int& code) {
        code = 0;
        for (int i = 0; i < size; ++i) {
            if (bitsLeft_ == 0) {
                if (!NextByte()) return false;
            }
            code |= int(current_ & 1) << i;
            current_ >>= 1;
            --bitsLeft_;
        }
        return true;
    }

    // True once the zero-length terminator of the image data was read.
    bool Ended() const { return ended_; }

    // Consumes whatever remains of the image data, through the terminator.
    bool Finish() {
        if (ended_) return true;
        file_.Skip(blockLeft_);
        blockLeft_ = 0;
        return SkipGifSubBlocks(file_) == 0;
    }

private:
    bool NextByte() {
        if (ended_) return false;
        if (blockLeft_ == 0) {
            if (file_.Remaining() < 1) return false;
            blockLeft_ = file_.U8();
            if (blockLeft_ == 0) {
                ended_ = true;
                return false;
            }
        }
        if (file_.Remaining() < 1) return false;
        current_ = file_.U8();
        --blockLeft_;
        bitsLeft_ = 8;
        return true;
    }

    ByteReader& file_;
    uint32_t blockLeft_ = 0;
    uint8_t current_ = 0;
    int bitsLeft_ = 0;
    bool ended_ = false;
};

// Decodes one image's LZW data into out (capacity bytes; output beyond it
// is dropped). False on damaged data.
bool DecodeGifLzw(ByteReader& file, uint32_t rootEntries, uint8_t* out, size_t capacity) {
    const int m = file.U8();
    if (!file.ok() || m < 1 || m > 11) return false;
    std::vector<uint16_t> prefix(kLzwTableSize, 0);
    std::vector<uint8_t> suffix(kLzwTableSize, 0);
    std::vector<uint8_t> stack(kLzwTableSize);

    const int clear = 1 << m;
    const int end = clear + 1;
    int next = clear + 2;
    int size = m + 1;
    int limit = 1 << size;
    // Codes below the clear code are single pixels; the mask keeps a pixel
    // inside the colour table.
    const int rootMask = int(rootEntries) - 1;
    int first = 0;
    int old = -1;
    size_t produced = 0;
    auto emit = [&](uint8_t b) {
        if (produced < capacity) out[produced] = b;
        ++produced;
    };

    GifBitStream bits(file);
    // Some writers leave out the end code: image data that ends at its
    // terminator after the whole picture was produced is complete.
    auto endedEarly = [&]() { return bits.Ended() && produced >= capacity; };
    for (;;) {
        int c;
        if (!bits.ReadCode(size, c)) return endedEarly();
        if (c == end) break;
        if (c == clear) {
            next = clear + 2;
            size = m + 1;
            limit = 1 << size;
            int f;
            do {
                if (!bits.ReadCode(size, f)) return endedEarly();
            } while (f == clear);
            if (f == end) break;
            if (f >= next) return false;
            emit(uint8_t(f & rootMask));
            first = f & rootMask;
            old = f;
            continue;
        }
        // A code may name at most the entry being defined right now.
        if (c > next || (c == next && old < 0)) return false;
        const int in = c;
        int depth = 0;
        if (c == next) {
            stack[depth++] = uint8_t(first);
            c = old;
        }
        while (c >= clear) {
            // Every real string fits the table; a longer chain loops.
            if (depth >= kLzwTableSize - 1) return false;
            stack[depth++] = suffix[c];
            c = prefix[c];
        }
        first = c & rootMask;
        stack[depth++] = uint8_t(first);
        while (depth > 0) emit(stack[--depth]);
        if (old >= 0 && next < kLzwTableSize) {
            prefix[next] = uint16_t(old);
            suffix[next] = uint8_t(first);
            ++next;
            if (next >= limit && size < 12) {
                ++size;
                limit *= 2;
            }
        }
        old = in;
    }
    return bits.Finish();
}

void Deinterlace(uint8_t* pixels, uint32_t width, uint32_t height) {
    // A picture without pixels has no rows to reorder (and its copy no data
    // to copy from).
    if (width == 0 || height == 0) return;
    std::vector<uint8_t> decoded(pixels, pixels + size_t(width) * height);
    static const uint32_t kStart[4] = {0, 4, 2, 1};
    static const uint32_t kStep[4] = {8, 8, 4, 2};
    uint32_t source = 0;
    for (int pass = 0; pass < 4; ++pass) {
        for (uint32_t y = kStart[pass]; y < height; y += kStep[pass]) {
            std::memcpy(pixels + size_t(y) * width, decoded.data() + size_t(source) * width, width);
            ++source;
        }
    }
}

int Message(int code, const char* text) {
    std::fputs(text, stderr);
    return code;
}

}  // namespace

int ReadGifData(std::span<const uint8_t> data, const char* path, uint8_t*& pixels,
                uint8_t*& palette, int32_t& width, int32_t& height) {
    ByteReader file(data);
    GifHeader header;
    if (!ReadGifHeader(file, header)) return Message(-3, "Error reading header information!\n");
    if (std::memcmp(header.signature, "GIF", 3) != 0) {
        std::fprintf(stderr, "Error, %s is not a GIF file.\n", path ? path : "");
        return -4;
    }
    if (std::memcmp(header.version, "87a", 3) != 0 && std::memcmp(header.version, "89a", 3) != 0)
        return Message(-4, "Error, must be either GIF87a or GIF89a file.\n");

    bool haveImage = false;
    for (;;) {
        if (file.Remaining() < 1)
            return Message(-1, "Error, unrecognized data in .gif file.\n");
        const uint8_t introducer = file.U8();
        if (introducer == 0x21) {
            const uint8_t label = file.U8();
            if (label == 0x01) {
                file.Skip(13);
                if (SkipGifSubBlocks(file) != 0) std::fputs("Error reading text information.\n", stderr);
            } else if (label == 0xF9) {
                file.Skip(6);
            } else if (label == 0xFE) {
                SkipGifSubBlocks(file);
            } else if (label == 0xFF) {
                file.Skip(12);
                if (SkipGifSubBlocks(file) != 0) std::fputs("Error reading application information\n", stderr);
            } else {
                // An extension of a kind this reader does not know still
                // has the common layout of sub-blocks: pass over it rather
                // than read its first length byte as the next block.
                SkipGifSubBlocks(file);
            }
        } else if (introducer == 0x2C) {
            GifImageDescriptor d;
            if (!ReadGifImageDescriptor(file, d)) {
                std::fputs("Error reading Image Descriptor information\n", stderr);
                return -5;
            }
            width = d.width;
            height = d.height;
            const uint8_t* table = d.tableEntries ? d.table : header.table;
            const uint32_t entries = d.tableEntries ? d.tableEntries : header.tableEntries;
            delete[] palette;
            palette = AllocImageBuffer(780);
            if (!palette) return Message(8, "Memory allocation error");
            std::memset(palette, 0, 780);
            if (entries == 0) return Message(-10, "Error, no palette information available.\n");
            std::memcpy(palette, table, entries * 3);

            const uint64_t area = uint64_t(d.width) * d.height;
            // Every code carries at least 2 bits and no string outgrows the
            // table: data that cannot fill the picture is damaged.
            const uint64_t maxCodes = uint64_t(file.Remaining()) * 4;
            const uint64_t maxString = maxCodes + 2 < kLzwTableSize ? maxCodes + 2 : kLzwTableSize;
            if (area > maxCodes * maxString) return Message(-5, "Error, damaged image data.\n");
            if (area > kMaxImagePixels) return Message(8, "Memory allocation error");
            delete[] pixels;
            pixels = AllocImageBuffer(area + 256);
            if (!pixels) return Message(8, "Memory allocation error");
            std::memset(pixels, 0, size_t(area + 256));
            if (!DecodeGifLzw(file, entries, pixels, size_t(area)))
                return Message(-5, "Error, damaged image data.\n");
            if (d.flags & 0x40) Deinterlace(pixels, d.width, d.height);
            haveImage = true;
        } else if (introducer == 0x3B) {
            if (haveImage) return 0;
            return Message(-3, "No gif image read\n");
        } else {
            std::fputs("Error, unrecognized data in .gif file.\n", stderr);
            std::fprintf(stderr, "     %02x\n", introducer);
            return -1;
        }
    }
}

int ReadGifFile(const char* path, uint8_t*& pixels, uint8_t*& palette, int32_t& width,
                int32_t& height) {
    std::vector<uint8_t> data;
    if (!ReadImageFileBytes(path, data)) {
        std::fprintf(stderr, "Cannot open file %s  \n", path ? path : "");
        return -2;
    }
    return ReadGifData(data, path, pixels, palette, width, height);
}

}  // namespace velmora
