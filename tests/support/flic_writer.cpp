/*
 * Assembles FLIC animations from the inside out: the chunk functions encode pixels or palettes,
 * BuildFlicFrame() wraps chunks in a frame, and BuildFlic() puts the file header before the
 * frames. Frame and file sizes are written as zero and patched once the contents are in. Counts,
 * magic numbers and chunk data are taken as given, so a test can also describe a file that
 * contradicts itself.
 */
#include "support/flic_writer.h"

#include "platform/base/byte_io.h"

namespace velmora::testing {

std::vector<uint8_t> BuildFlicFrame(const FlicFrame& frame) {
    ByteWriter w;
    w.U32(0);
    w.U16(frame.magic);
    w.U16(uint16_t(frame.chunks.size()));
    w.Zeros(8);
    for (const FlicChunk& c : frame.chunks) {
        // The size covers the chunk's own header of six bytes: 10 bytes of data give 16.
        w.U32(uint32_t(c.data.size() + 6));
        w.U16(c.type);
        w.Append(c.data.data(), c.data.size());
    }
    w.PatchU32(0, uint32_t(w.Size()));
    return w.Take();
}

std::vector<uint8_t> BuildFlic(const FlicFixture& fixture) {
    ByteWriter w;
    w.U32(0);
    w.U16(fixture.magic);
    // A negative frameCount stands for the real number of frames; another value is stored as it
    // is, while all the frames are still written.
    w.U16(uint16_t(fixture.frameCount >= 0 ? fixture.frameCount : int32_t(fixture.frames.size())));
    w.U16(fixture.width);
    w.U16(fixture.height);
    w.U16(fixture.depth);
    w.U16(0);   // flags
    w.U32(70);  // speed
    // Twenty bytes are written so far; the zeros bring the header to its fixed 128.
    w.Zeros(128 - w.Size());
    if (fixture.prefixChunk) {
        w.U32(16);
        w.U16(0xF100);
        w.U16(0);
        w.Zeros(8);
    }
    for (const FlicFrame& f : fixture.frames) {
        std::vector<uint8_t> bytes = BuildFlicFrame(f);
        w.Append(bytes.data(), bytes.size());
    }
    w.PatchU32(0, uint32_t(w.Size()));
    return w.Take();
}

static FlicChunk ColourChunk(uint16_t type, const std::vector<uint8_t>& palette) {
    ByteWriter w;
    w.U16(1);  // one packet
    w.U8(0);   // skip
    w.U8(0);   // 256 entries
    // Always 256 entries of three bytes: a short palette is filled up with black, a long one cut.
    for (size_t i = 0; i < 768; ++i) w.U8(i < palette.size() ? palette[i] : 0);
    return {type, w.Take()};
}

FlicChunk FlicColour256Chunk(const std::vector<uint8_t>& palette) { return ColourChunk(4, palette); }
// Differs from the 256-level chunk in its type alone. The values are not scaled, so they must
// already be 0 to 63.
FlicChunk FlicColour64Chunk(const std::vector<uint8_t>& palette) { return ColourChunk(11, palette); }
FlicChunk FlicCopyChunk(const std::vector<uint8_t>& pixels) { return {16, pixels}; }
FlicChunk FlicBlackChunk() { return {13, {}}; }

FlicChunk FlicByteRunChunk(const std::vector<uint8_t>& pixels, uint16_t width, uint16_t height) {
    ByteWriter w;
    for (size_t y = 0; y < height; ++y) {
        // The line is built apart because its packet count has to stand before it.
        ByteWriter line;
        int packets = 0;
        size_t x = 0;
        while (x < width) {
            const uint8_t v = pixels[y * width + x];
            size_t n = 1;
            while (x + n < width && n < 127 && pixels[y * width + x + n] == v) ++n;
            // In this chunk a positive count repeats one byte and a negative one copies bytes.
            // Both stop at 127 to fit a signed byte.
            if (n >= 2) {
                line.I8(int8_t(n));
                line.U8(v);
            } else {
                // A literal stretch up to the next repeat.
                size_t m = 1;
                // Stops where two equal neighbours begin, leaving them to the next repeat: the row
                // 5 6 7 7 7 becomes -2, 5, 6 and then 3, 7.
                while (x + m < width && m < 127 &&
                       !(x + m + 1 < width && pixels[y * width + x + m] == pixels[y * width + x + m + 1]))
                    ++m;
                line.I8(int8_t(-int(m)));
                line.Append(&pixels[y * width + x], m);
                n = m;
            }
            x += n;
            ++packets;
        }
        w.U8(uint8_t(packets));
        w.Append(line.Data().data(), line.Size());
    }
    return {15, w.Take()};
}

FlicChunk FlicByteDeltaChunk(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after,
                             uint16_t width, uint16_t height) {
    // Finds the first and last changed rows; rows outside them are left out of the chunk.
    int first = -1, last = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (before[size_t(y) * width + x] != after[size_t(y) * width + x]) {
                if (first < 0) first = y;
                last = y;
                break;
            }
        }
    }
    ByteWriter w;
    if (first < 0) {
        w.U16(0);
        w.U16(0);
        return {12, w.Take()};
    }
    w.U16(uint16_t(first));
    w.U16(uint16_t(last - first + 1));
    for (int y = first; y <= last; ++y) {
        const uint8_t* b = &before[size_t(y) * width];
        const uint8_t* a = &after[size_t(y) * width];
        int x0 = 0;
        while (x0 < width && a[x0] == b[x0]) ++x0;
        if (x0 == width) {
            // Rows in the range follow each other without numbers, so an unchanged one still needs
            // its zero packet count.
            w.U8(0);
            continue;
        }
        // Needs no lower bound: the pixel at x0 differs and stops the loop there.
        int x1 = width;
        while (a[x1 - 1] == b[x1 - 1]) --x1;
        ByteWriter line;
        int packets = 0;
        int x = 0;
        int at = x0;
        while (at < x1) {
            // Counted from the end of the previous packet, not from the start of the row.
            int skip = at - x;
            // A skip has one byte. For 600 this writes 255 twice, each with an empty copy, and
            // leaves 90 for the real packet: three packets in all.
            while (skip > 255) {  // skip in steps, with empty copies between
                line.U8(255);
                line.I8(0);
                skip -= 255;
                ++packets;
            }
            // Everything between the row's first and last change is copied, equal pixels included.
            // A stretch of 300 goes out as 127, 127 and 46, the later two with skip 0.
            int n = x1 - at < 127 ? x1 - at : 127;
            line.U8(uint8_t(skip));
            // Positive means copy here, the reverse of the byte run chunk.
            line.I8(int8_t(n));
            line.Append(a + at, size_t(n));
            ++packets;
            at += n;
            x = at;
        }
        w.U8(uint8_t(packets));
        w.Append(line.Data().data(), line.Size());
    }
    return {12, w.Take()};
}

}  // namespace velmora::testing
