// Seeds of fuzz_web: ".web" files of the encoder at every code width, and
// the headers that asked for gigabytes.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "support/web_writer.h"

int main(int argc, char** argv) {
    velmora::fuzz::SeedFolder seeds(argc, argv);
    using velmora::test::EncodeWeb;
    using velmora::test::MakeWeb;
    using velmora::test::MakeWebHeader;
    using velmora::test::WebSpec;

    std::vector<int16_t> pcm;
    for (int i = 0; i < 400; ++i) pcm.push_back(int16_t((i / 2) * 37 % 3000 - 1500));
    for (uint16_t width : {1, 2, 3, 4}) {
        WebSpec spec;
        spec.codeWidth = width;
        spec.rate = 11025;
        std::vector<uint32_t> words = EncodeWeb(pcm, spec);
        seeds.Add("width" + std::to_string(width) + ".web", MakeWeb(spec, words));
    }
    WebSpec wide;
    wide.codeWidth = 4;
    wide.bytesPerBlock = 16;
    std::vector<uint32_t> words = EncodeWeb(pcm, wide);
    seeds.Add("four-word-blocks.web", MakeWeb(wide, words));

    // Regression: 85 bytes announcing 2^31 - 1 samples; one word of a block
    // of 32767 words; a count just past a device buffer.
    std::vector<uint8_t> tiny = MakeWebHeader({0x7fffffffu, 22050, 4, 6, 4});
    tiny.push_back(0);
    seeds.Add("tiny-huge-count.web", tiny);
    seeds.Add("huge-blocks.web", MakeWeb({0x7fffffffu, 22050, 4, 1, 4 * 32767}, {1, 2, 3}));
    seeds.Add("past-device-buffer.web", MakeWeb({0x08000000u, 22050, 4, 6, 4}, {5, 6}));
    return seeds.Finish();
}
