// A fortress game for tests: round-number tuning, the small unit table, a
// fixed seed and game time, the pool of 16, a score screen; all undone when
// the object goes.
#pragma once

#include <cstdint>

#include "fort/fort.h"
#include "support/fort/ascii_fort.h"

namespace velmora::test {

inline constexpr uint32_t kTestGameStartMs = 100000;

class FortGameFixture {
public:
    FortGameFixture();
    ~FortGameFixture();
    FortGameFixture(const FortGameFixture&) = delete;
    FortGameFixture& operator=(const FortGameFixture&) = delete;

    // Brings the free fortress at the head of the free list into play
    // (a spec at the origin, the given flags and side id) and writes the
    // picture into it. Null when none is free or the picture is invalid.
    Fort* BringIntoPlay(const AsciiRows& rows, int left, int top,
                        uint32_t flags = kFortPresent | kFortDrawn, uint8_t ownId = 0);
    // Sets the game time.
    static void SetTime(uint32_t ms);
    // Opens a network game without peers (closed by the destructor).
    static void OpenNetworkGame();
    // The game's views made again, as the game's start makes them once the
    // game data is read: each takes its camera presets from the tuning.
    static void RemakeViews();
};

}  // namespace velmora::test
