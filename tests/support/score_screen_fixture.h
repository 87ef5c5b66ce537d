// The score screen's data for tests: its art block (four 640 x 480 16-bit
// backgrounds, won 0/1 in blues and lost 2/3 in reds, each a diagonal ramp
// so that the darkened table shows) and a string-list file whose list 1
// holds the outcome texts, the row labels, the goal names and the goal
// marks.
#pragma once

#include <cstdint>
#include <vector>

namespace velmora::test {

std::vector<uint8_t> ScoreArtBlock();
std::vector<uint8_t> ScoreStringsFile();

}  // namespace velmora::test
