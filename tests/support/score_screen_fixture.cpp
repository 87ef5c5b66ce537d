/*
 * Generates the score screen's backgrounds and texts in code. Each pixel is computed from its
 * position and frame number, and the strings are pushed so that each one lands on a fixed index.
 */
#include "support/score_screen_fixture.h"

#include <string>

#include "support/art_block_writer.h"
#include "support/scrub_writer.h"

namespace velmora::test {

std::vector<uint8_t> ScoreArtBlock() {
    ArtBlockWriter w;
    for (int frame = 0; frame < 4; ++frame) {
        std::vector<uint16_t> pixels(640 * 480);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                // Runs from 6 to 29, so it fits a five-bit colour channel. Frame 1 at the top left
                // gives 3 % 24 + 6 = 9, and its pixel is 9 | 4 << 6 = 265.
                const uint16_t level = uint16_t(((x + y) / 36 + frame * 3) % 24 + 6);
                pixels[size_t(y * 640 + x)] = frame < 2 ? uint16_t(level | (level / 2) << 6) : uint16_t(level << 11);
            }
        w.AddImage("score" + std::to_string(frame), 640, 480, 16, 0, PixelBytes16(pixels));
    }
    return w.Bytes();
}

std::vector<uint8_t> ScoreStringsFile() {
    std::vector<std::string> list1 = {"VICTORY", "DEFEAT"};
    // Entries 2..15 set the label column's width: the labels themselves.
    for (const char* label : {"MissionTime", "Team", "Resources Gathered", "Rock", "Ore", "Crystal", "Units Lost",
                              "Forts Lost", "Enemy Units Killed", "Enemy Forts Killed", "-", "-"})
        list1.push_back(label);
    // The two outcomes and twelve labels above fill 0 to 13; the "-" entries there hold places, so
    // removing one would shift every goal.
    list1.push_back("Take the Tower");  // 14
    list1.push_back("Keep your Keep");  // 15
    list1.push_back("Third goal");      // 16
    list1.push_back("-");               // 17
    list1.push_back("YES");             // 18
    list1.push_back("NO");              // 19
    ScrubWriter w;
    w.AddPage(StringListPage({{"list 0"}, list1}));
    return w.Bytes();
}

}  // namespace velmora::test
