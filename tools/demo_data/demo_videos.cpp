#include "demo_videos.h"

#include <algorithm>
#include <string>

#include "app/display_setup.h"
#include "support/flic_writer.h"

namespace velmora::demo {

namespace {

constexpr int kClipWidth = 320, kClipHeight = 200, kClipFrames = 24;

// A palette of four colour ramps of 64 entries, tinted by the seed: the
// seed turns the ramps' tints and lifts them a little. (The lift grows no
// further past the fourth seed: the career's films, seeded by their
// missions' numbers up to 24, were lifted to white.)
std::vector<uint8_t> ClipPalette(int seed) {
    std::vector<uint8_t> rgb(768);
    const int lift = 10 * (seed % 4);
    for (int i = 0; i < 256; ++i) {
        const int ramp = i / 64, step = i % 64 * 4;
        const int tint[4][3] = {{1, 2, 4}, {4, 2, 1}, {2, 4, 1}, {4, 4, 4}};
        for (int c = 0; c < 3; ++c)
            rgb[size_t(i) * 3 + size_t(c)] = uint8_t(std::min(255, step * tint[(ramp + seed) % 4][c] / 4 + lift));
    }
    return rgb;
}

// The folder the game finds the videos in, as a path of the set.
std::string VideoFolder() {
    std::string folder = kMovieDir;
    if (folder.rfind(".\\", 0) == 0) folder.erase(0, 2);
    std::replace(folder.begin(), folder.end(), '\\', '/');
    return folder;
}

}  // namespace

std::vector<uint8_t> ShapesClip(int seed, int width, int height, int frameCount) {
    testing::FlicFixture clip;
    clip.magic = 0xAF12;
    clip.width = uint16_t(width);
    clip.height = uint16_t(height);
    for (int f = 0; f < frameCount; ++f) {
        std::vector<uint8_t> pixels(size_t(width) * size_t(height));
        // Bands that scroll down, and a disc that crosses from left to right.
        const int cx = (width + 60) * f / std::max(1, frameCount - 1) - 30;
        const int cy = height / 2 + (seed % 2 ? 1 : -1) * (height / 4) * (f % 8 - 4) / 4;
        const int r = height / 6;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint8_t v = uint8_t(((y + f * 4) / 25 % 2) * 64 + (y * 63 / height));
                const int dx = x - cx, dy = y - cy;
                if (dx * dx + dy * dy < r * r) v = uint8_t(128 + 63 - (dx * dx + dy * dy) * 40 / (r * r));
                if (x > width - 40 && y < 40) v = uint8_t(192 + 40 + (f % 4) * 5);
                pixels[size_t(y) * size_t(width) + size_t(x)] = v;
            }
        testing::FlicFrame frame;
        if (f == 0) frame.chunks.push_back(testing::FlicColour256Chunk(ClipPalette(seed)));
        frame.chunks.push_back(testing::FlicByteRunChunk(pixels, uint16_t(width), uint16_t(height)));
        clip.frames.push_back(frame);
    }
    return testing::BuildFlic(clip);
}

void AddDemoVideos(std::map<std::string, std::vector<uint8_t>>& files) {
    int seed = 0;
    for (const char* name : kIntroMovies) files[VideoFolder() + name] = ShapesClip(seed++, kClipWidth, kClipHeight, kClipFrames);
}

}  // namespace velmora::demo
