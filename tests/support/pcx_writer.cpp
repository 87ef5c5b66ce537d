/*
 * Builds PCX bytes, well formed or not. BuildPcx takes the header from BuildPcxHeader, codes the
 * pixels through AppendPcxRun and puts the palette last. Header values are written unchecked,
 * which lets a test make contradictory ones.
 */
#include "support/pcx_writer.h"

#include "platform/base/byte_io.h"

namespace velmora::testing {

void AppendPcxRun(std::vector<uint8_t>& out, uint8_t value, uint32_t count) {
    while (count > 0) {
        // Longer runs are split: 100 zeros become 63 and 37, the bytes FF 00 E5 00.
        uint32_t n = count < 63 ? count : 63;
        // A lone value from 0xC0 up would read as a count byte, so 0xC8 is written as C1 C8.
        if (n == 1 && value < 0xC0) {
            out.push_back(value);
        } else {
            out.push_back(uint8_t(0xC0 | n));
            out.push_back(value);
        }
        count -= n;
    }
}

std::vector<uint8_t> BuildPcxHeader(uint8_t version, uint16_t xmin, uint16_t ymin, uint16_t xmax,
                                    uint16_t ymax, uint8_t planes, uint16_t bytesPerLine) {
    ByteWriter w;
    w.U8(10);
    w.U8(version);
    w.U8(1);  // run-length encoding
    w.U8(8);  // bits per pixel
    w.U16(xmin);
    w.U16(ymin);
    w.U16(xmax);
    w.U16(ymax);
    w.U16(72);
    w.U16(72);
    w.Zeros(48);
    w.U8(0);
    w.U8(planes);
    w.U16(bytesPerLine);
    w.U16(1);
    w.U16(0);
    w.U16(0);
    // Fills the 74 bytes written so far up to 128.
    w.Zeros(54);
    return w.Take();
}

std::vector<uint8_t> BuildPcx(const PcxFixture& fixture) {
    const uint16_t bpl = fixture.bytesPerLine ? fixture.bytesPerLine : uint16_t((fixture.width + 1) & ~1);
    std::vector<uint8_t> out =
        BuildPcxHeader(fixture.version, fixture.xmin, fixture.ymin, uint16_t(fixture.xmin + fixture.width - 1),
                       uint16_t(fixture.ymin + fixture.height - 1), fixture.planes, bpl);
    // BuildPcxHeader writes 10 here, so the fixture's own value is patched in afterwards.
    out[0] = fixture.manufacturer;
    // Runs are coded row by row, as most writers do.
    const size_t line = size_t(fixture.planes) * bpl;
    for (size_t y = 0; y < fixture.height; ++y) {
        size_t x = 0;
        while (x < line) {
            size_t i = y * line + x;
            // Pixels missing at the end count as 0, each coded singly because the run search stops
            // where the data does.
            uint8_t v = i < fixture.pixels.size() ? fixture.pixels[i] : 0;
            size_t n = 1;
            while (x + n < line && y * line + x + n < fixture.pixels.size() &&
                   fixture.pixels[y * line + x + n] == v)
                ++n;
            AppendPcxRun(out, v, uint32_t(n));
            x += n;
        }
    }
    if (!fixture.palette.empty()) {
        out.push_back(12);
        std::vector<uint8_t> palette = fixture.palette;
        // A palette of another length is cut or zero-filled to 768 bytes.
        palette.resize(768, 0);
        out.insert(out.end(), palette.begin(), palette.end());
    }
    return out;
}

}  // namespace velmora::testing
