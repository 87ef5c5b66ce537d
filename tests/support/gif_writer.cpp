/*
 * Encodes palette images into GIF bytes. BuildGif writes the header, colour tables and optional
 * extension blocks, and passes each image's indices, reordered when interlaced, to EncodeGifLzw.
 * Both that encoder and PackGifCodes feed variable-width codes to a BitPacker, whose SubBlocks
 * call finishes the stream.
 */
#include "support/gif_writer.h"

#include <map>

#include "platform/base/byte_io.h"

namespace velmora::testing {

namespace {

class BitPacker {
public:
    void Put(int code, int size) {
        for (int i = 0; i < size; ++i) {
            // Codes fill a byte from its low end: 4 then 1, three bits each, give 4 + (1 << 3) =
            // 12. Bits of a code above its width are dropped.
            current_ |= uint8_t(((code >> i) & 1) << bits_);
            if (++bits_ == 8) Flush();
        }
    }
    void Flush() {
        // Without this return, finishing on a byte boundary would append a stray zero byte.
        if (bits_ == 0) return;
        bytes_.push_back(current_);
        current_ = 0;
        bits_ = 0;
    }
    std::vector<uint8_t> SubBlocks(int minCodeSize) {
        Flush();
        std::vector<uint8_t> out;
        out.push_back(uint8_t(minCodeSize));
        // The length is one byte, and zero is kept for the terminator: 600 bytes go out as 255,
        // 255 and 90.
        for (size_t i = 0; i < bytes_.size(); i += 255) {
            size_t n = bytes_.size() - i < 255 ? bytes_.size() - i : 255;
            out.push_back(uint8_t(n));
            out.insert(out.end(), bytes_.begin() + long(i), bytes_.begin() + long(i + n));
        }
        out.push_back(0);
        return out;
    }

private:
    std::vector<uint8_t> bytes_;
    uint8_t current_ = 0;
    int bits_ = 0;
};

int TableBits(size_t entries) {
    int bits = 1;
    while ((size_t(1) << bits) < entries) ++bits;
    return bits;
}

void PutTable(ByteWriter& w, const std::vector<uint8_t>& table) {
    w.Append(table.data(), table.size());
}

uint8_t TableFlags(const std::vector<uint8_t>& table) {
    if (table.empty()) return 0;
    // The low bits hold the exponent less one, so four entries give 0x81. The count rounds up, but
    // PutTable adds no padding, hence the need for a power of two entries.
    return uint8_t(0x80 | (TableBits(table.size() / 3) - 1));
}

}  // namespace

std::vector<uint8_t> PackGifCodes(int minCodeSize, const std::vector<std::pair<int, int>>& codes) {
    BitPacker p;
    for (auto [code, size] : codes) p.Put(code, size);
    return p.SubBlocks(minCodeSize);
}

// Here w is the code of the longest run matched so far, and the table maps a run's code plus the
// next index to the longer run's code. With m = 2, the indices 1, 1, 1 give the codes 4 (clear),
// 1, 6, 5 (end). Indices must lie below the clear code.
std::vector<uint8_t> EncodeGifLzw(const std::vector<uint8_t>& indices, int m) {
    const int clear = 1 << m;
    const int end = clear + 1;
    BitPacker p;
    std::map<std::pair<int, int>, int> table;
    int next = clear + 2;
    int size = m + 1;
    p.Put(clear, size);
    int w = -1;
    for (uint8_t k : indices) {
        if (w < 0) {
            w = k;
            continue;
        }
        auto it = table.find({w, k});
        if (it != table.end()) {
            w = it->second;
            continue;
        }
        p.Put(w, size);
        if (next < 4096) {
            table[{w, k}] = next++;
            // The width grows only once the newest entry no longer fits: with three bits, adding
            // code 8 makes next 9, and the following code takes four. A decoder adds its entries
            // one code later, so growing earlier would put the two out of step.
            if (next > (1 << size) && size < 12) ++size;
        }
        // The clear goes out at the full 12 bits before the width is reset; index k is still
        // pending and starts the first run of the new table.
        if (next == 4096) {
            p.Put(clear, size);
            table.clear();
            next = clear + 2;
            size = m + 1;
        }
        w = k;
    }
    if (w >= 0) {
        p.Put(w, size);
        // The decoder adds an entry for this code too; its width grows with it.
        if (next < 4096 && next + 1 > (1 << size) && size < 12) ++size;
    }
    p.Put(end, size);
    return p.SubBlocks(m);
}

std::vector<uint8_t> BuildGif(const GifFixture& fixture) {
    ByteWriter w;
    w.Append("GIF", 3);
    w.Append(fixture.version.data(), 3);
    w.U16(fixture.screenWidth);
    w.U16(fixture.screenHeight);
    w.U8(TableFlags(fixture.globalPalette));
    w.U8(0);
    w.U8(0);
    PutTable(w, fixture.globalPalette);
    if (fixture.withExtensions) {
        const uint8_t app[] = {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0',
                               3, 1, 0, 0, 0};
        w.Append(app, sizeof app);
        const uint8_t comment[] = {0x21, 0xFE, 5, 'h', 'e', 'l', 'l', 'o', 0};
        w.Append(comment, sizeof comment);
    }
    for (const GifImageFixture& image : fixture.images) {
        if (fixture.withExtensions) {
            const uint8_t control[] = {0x21, 0xF9, 4, 0, 10, 0, 0, 0};
            w.Append(control, sizeof control);
        }
        w.U8(0x2C);
        w.U16(image.left);
        w.U16(image.top);
        w.U16(image.width);
        w.U16(image.height);
        w.U8(uint8_t(TableFlags(image.localPalette) | (image.interlaced ? 0x40 : 0)));
        PutTable(w, image.localPalette);
        const std::vector<uint8_t>& table =
            image.localPalette.empty() ? fixture.globalPalette : image.localPalette;
        int m = image.minCodeSize;
        if (m == 0) {
            // The size comes from the table in effect, the local one before the global. Two
            // entries need one bit, which is raised to 2, the least that GIF's LZW allows.
            m = TableBits(table.empty() ? 2 : table.size() / 3);
            if (m < 2) m = 2;
        }
        std::vector<uint8_t> order = image.pixels;
        // Rows are stored in four passes: a height of 8 gives 0, 4, 2, 6, 1, 3, 5, 7. The pixels
        // must hold width x height entries, since whole rows are copied by position.
        if (image.interlaced) {
            order.clear();
            static const int kStart[4] = {0, 4, 2, 1};
            static const int kStep[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = kStart[pass]; y < image.height; y += kStep[pass])
                    order.insert(order.end(), image.pixels.begin() + long(y) * image.width,
                                 image.pixels.begin() + long(y + 1) * image.width);
        }
        std::vector<uint8_t> data = EncodeGifLzw(order, m);
        w.Append(data.data(), data.size());
    }
    if (fixture.trailer) w.U8(0x3B);
    return w.Take();
}

}  // namespace velmora::testing
