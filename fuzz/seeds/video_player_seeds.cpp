// Seeds of fuzz_video_player: small videos made by the ffmpeg tool from
// palettised frames written here: raw 8-bit frames in AVI without and with
// a sound track, an animated GIF, true-colour frames, and frames stamped
// hours late in a container that keeps each frame's time.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_support.h"

namespace {

constexpr int kW = 16, kH = 12, kFrames = 4;

// Frames with a growing bar and a palette that changes, as rawvideo pal8
// wants them: the pixels, then 256 little-endian words 0xAARRGGBB.
std::vector<uint8_t> RawFrames() {
    std::vector<uint8_t> raw;
    for (int f = 0; f < kFrames; ++f) {
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) raw.push_back(uint8_t(x < 4 + 3 * f && y < 4 ? 200 + f : (x + 3 * y) % 7));
        for (int i = 0; i < 256; ++i) {
            raw.push_back(uint8_t(255 - i));
            raw.push_back(uint8_t(i * 3));
            raw.push_back(uint8_t(i * 9 + f));
            raw.push_back(255);
        }
    }
    return raw;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
    using namespace velmora;
    fuzz::SeedFolder seeds(argc, argv);
    const std::string work = fuzz::ScratchFolder();
    fuzz::WriteBytes(work, "frames.raw", RawFrames());
    const std::string input = "ffmpeg -v error -nostdin -f rawvideo -pix_fmt pal8 -s 16x12 -r 10 -i '" + work +
                              "/frames.raw' ";
    struct Made {
        const char* name;
        std::string arguments;
    };
    const Made made[] = {
        {"pal8.avi", input + "-c:v rawvideo -pix_fmt pal8"},
        {"pal8_sound.avi", input + "-f lavfi -i 'sine=frequency=440:sample_rate=8000:duration=0.4' "
                                   "-c:a pcm_s16le -c:v rawvideo -pix_fmt pal8"},
        {"anim.gif", input},
        {"late.nut", input + "-vf \"setpts='PTS+if(eq(N,2),36000/TB,0)'\" -fps_mode passthrough "
                             "-c:v rawvideo -pix_fmt pal8"},
        {"colour.avi", "ffmpeg -v error -nostdin -f lavfi -i testsrc=size=16x12:rate=10:duration=0.3 "
                       "-c:v rawvideo -pix_fmt rgb24"},
    };
    int written = 0;
    for (const Made& m : made) {
        const std::string out = work + "/" + m.name;
        const std::string command = m.arguments + " -y '" + out + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "ffmpeg could not make %s\n", m.name);
            continue;
        }
        seeds.Add(m.name, ReadFile(out));
        ++written;
    }
    // Without the ffmpeg tool the target still gets a start.
    if (written == 0) seeds.Add("not_a_video.bin", std::string("RIFF\x10\0\0\0AVI LIST", 16));
    return seeds.Finish();
}
