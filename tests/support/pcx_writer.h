// PCX fixtures for tests: an 8-bit run-length coded picture, optionally
// with the version 5 palette at its end.
#pragma once

#include <cstdint>
#include <vector>

namespace velmora::testing {

struct PcxFixture {
    uint8_t manufacturer = 10;
    uint8_t version = 5;
    uint16_t xmin = 0, ymin = 0;
    uint16_t width = 0, height = 0;  // xmax = xmin + width - 1, ymax likewise
    uint8_t planes = 1;
    uint16_t bytesPerLine = 0;       // 0: the width rounded up to even
    std::vector<uint8_t> pixels;     // planes x bytesPerLine bytes per row
    std::vector<uint8_t> palette;    // 768 bytes: appended with the marker 12
};

// Encodes one run: a count byte 0xC0 | n (n <= 63) and the value, or the
// value alone when it is a single byte below 0xC0.
void AppendPcxRun(std::vector<uint8_t>& out, uint8_t value, uint32_t count);

std::vector<uint8_t> BuildPcx(const PcxFixture& fixture);

// The 128-byte header alone, with explicit xmax/ymax (for malformed cases).
std::vector<uint8_t> BuildPcxHeader(uint8_t version, uint16_t xmin, uint16_t ymin, uint16_t xmax,
                                    uint16_t ymax, uint8_t planes, uint16_t bytesPerLine);

}  // namespace velmora::testing
