// Seeds of fuzz_lbm: pictures of the program's own LBM writer.
#include <string>
#include <utility>
#include <vector>

#include "fuzz_support.h"
#include "image/lbm_file.h"

int main(int argc, char** argv) {
    velmora::fuzz::SeedFolder seeds(argc, argv);
    std::vector<uint8_t> palette(768);
    // 256 colours of three bytes each; the ramp wraps after i = 85, which gives 255, so i = 86
    // gives 2.
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = uint8_t(i * 3);
    const std::pair<int, int> sizes[] = {{1, 1}, {7, 5}, {32, 20}, {130, 3}};
    for (auto [w, h] : sizes) {
        std::vector<uint8_t> pixels(size_t(w) * h);
        // Every third pixel is 9 and the others hold their own index cut to 8 bits: 9, 1, 2, 9, 4,
        // 5, 9. Equal neighbours are thus rare.
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i % 3 == 0 ? 9 : i);
        seeds.Add("pbm-" + std::to_string(w) + "x" + std::to_string(h) + ".lbm",
                  velmora::BuildLbmFile(pixels.data(), palette.data(), w, h));
    }
    return seeds.Finish();
}
