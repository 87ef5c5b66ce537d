// Seeds of fuzz_pcx: pictures of the PCX writer.
#include <vector>

#include "fuzz_support.h"
#include "support/pcx_writer.h"

// Builds PCX pictures from fixtures and adds each encoded result as a seed, ending with a bare
// header that has no picture data.
int main(int argc, char** argv) {
    velmora::fuzz::SeedFolder seeds(argc, argv);
    using velmora::testing::BuildPcx;
    using velmora::testing::PcxFixture;

    PcxFixture v5;
    v5.width = 13;
    v5.height = 9;
    v5.bytesPerLine = 14;
    // Rows are 14 bytes for 13 pixels, so each ends in a padding byte. PCX marks a run by the top
    // two bits, so 0xC5 as a pixel cannot be stored as a plain byte.
    for (int i = 0; i < 14 * 9; ++i) v5.pixels.push_back(uint8_t(i % 7 == 0 ? 0xC5 : i / 10));
    v5.palette.resize(768);
    for (size_t i = 0; i < 768; ++i) v5.palette[i] = uint8_t(i);
    seeds.Add("version5-palette.pcx", BuildPcx(v5));

    PcxFixture v3 = v5;
    v3.version = 3;
    // The copy brought the 768 palette bytes along.
    v3.palette.clear();
    seeds.Add("version3.pcx", BuildPcx(v3));

    PcxFixture planes;
    planes.width = 6;
    planes.height = 4;
    planes.planes = 3;
    planes.bytesPerLine = 6;
    planes.pixels.assign(3 * 6 * 4, 0xC1);
    seeds.Add("three-planes.pcx", BuildPcx(planes));

    seeds.Add("header-only.pcx", velmora::testing::BuildPcxHeader(5, 10, 10, 4, 4, 1, 2));
    return seeds.Finish();
}
