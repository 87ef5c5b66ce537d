// Seeds of the height-grid target: a packed mountain record, an unpacked
// one and a ledge record.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "support/height_grid_writer.h"

namespace {

// An existing file is replaced. If the path can't be opened, the stream is already in a failed
// state, the write does nothing and the result is false.
bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s folder\n", argv[0]);
        return 1;
    }
    using namespace velmora::test;
    const std::string folder = argv[1];
    HeightGridHeaderSpec packed = ConsistentHeightGridHeader(-10, -12, 10, 12, 2);
    packed.maxY = 30;
    // The scale is the height range divided by the largest byte, so a sample of 255 corresponds to
    // the full 30 set as maxY.
    packed.scale = 30.0f / 255.0f;
    packed.packed = 1;
    std::vector<uint8_t> bytes;
    // The count comes from the header's own columns and rows, which keeps samples and header in
    // step. The values wrap at 8 bits: k = 7 gives 259, stored as 3.
    for (int k = 0; k < packed.columns * packed.rows; ++k) bytes.push_back(uint8_t((k * 37) & 0xFF));
    bool ok = Write(folder + "/grid_packed.bin", HeightGridRecordWriter().Prefix(2).Header(packed).ByteSamples(bytes).Bytes());

    HeightGridHeaderSpec plain = ConsistentHeightGridHeader(0, 0, 9, 11, 1);
    plain.maxY = 20;
    std::vector<float> heights;
    for (int r = 0; r < plain.rows; ++r)
        for (int c = 0; c < plain.columns; ++c) heights.push_back(float(r + c));
    // Write stands before ok in the condition, so this file is still attempted after an earlier
    // failure, and that failure still reaches the exit code.
    ok = Write(folder + "/grid_plain.bin", HeightGridRecordWriter().Prefix(2).Header(plain).FloatSamples(heights).Bytes()) && ok;

    HeightGridHeaderSpec ledge = ConsistentHeightGridHeader(-5, -5, 5, 5, 1);
    ledge.minY = -8;
    ledge.scale = 8.0f / 255.0f;
    ledge.packed = 1;
    // 121 is 11 times 11, one sample for each whole number from -5 to 5 on both axes. Changing the
    // bounds or the step means changing this count too.
    ok = Write(folder + "/grid_ledge.bin",
               HeightGridRecordWriter().Prefix(3).Header(ledge).ByteSamples(std::vector<uint8_t>(121, 100)).Bytes()) &&
         ok;
    return ok ? 0 : 1;
}
