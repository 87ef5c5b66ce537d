// The set-up screen's art block ("MultArt.blk") for tests and the demo
// data: a 640 x 480 backdrop, the slot panel and the ready box's two faces,
// in the frames the screen reads.
#pragma once

#include <cstdint>
#include <vector>

namespace velmora::test {

std::vector<uint8_t> MultArtBlock();

}  // namespace velmora::test
