// The game's random numbers.
//
// Every formula of the game that draws a random number was tuned against the
// classic 15-bit linear congruential generator (results 0..32767), so the
// game uses exactly that one and never the C library's rand(), whose range
// and sequence differ between libraries.
#pragma once

#include <cstdint>

namespace velmora {

class GameRandom {
public:
    static constexpr int kMax = 0x7FFF;

    explicit GameRandom(uint32_t seed = 1) : state_(seed) {}
    void Seed(uint32_t seed) { state_ = seed; }
    uint32_t State() const { return state_; }
    // The next number, 0..32767.
    int Next() {
        state_ = state_ * 214013u + 2531011u;
        return int((state_ >> 16) & 0x7FFF);
    }

private:
    uint32_t state_;
};

// The generator behind GameRand/GameSrand. Each thread has its own state,
// seeded with 1 until it seeds itself, as the original runtime kept it: the
// main thread's sequence never depends on what other threads draw.
GameRandom& ThreadGameRandom();

// The program's rand() and srand().
inline int GameRand() { return ThreadGameRandom().Next(); }
inline void GameSrand(uint32_t seed) { ThreadGameRandom().Seed(seed); }
// A draw's low eight bits as a fraction in [0, 1), in steps of 1/256.
inline float GameRandFraction() { return float(GameRand() & 255) / 256.0f; }

}  // namespace velmora
