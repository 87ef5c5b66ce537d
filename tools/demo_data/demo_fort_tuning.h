// The demo's fortress tuning record: how heavy and how strong hexes are,
// how a fortress flies, turns, tilts and bumps, how its AI keeps clear of
// others, and the height at which fortresses fly.
#pragma once

#include <cstddef>

namespace velmora::test {
class GameDataWriter;
}

namespace velmora::demo {

// The height fortresses fly at (the ore hills and the fog stay below it,
// the towers and mountains reach above it).
inline constexpr float kDemoFlightHeight = 50.0f;

// One tuning word by its byte offset.
struct DemoTuningWord {
    size_t offset;
    float value;
};

// Every word the demo sets (the others stay 0: camera and view words,
// gate height, mesh heights).
const DemoTuningWord* DemoTuningWords(size_t* count);

void SetDemoFortTuning(test::GameDataWriter& data);

}  // namespace velmora::demo
