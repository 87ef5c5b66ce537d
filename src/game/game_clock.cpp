#include "game/game_clock.h"

#include "platform/base/clock.h"

namespace velmora {

namespace {
constexpr uint32_t kMaxTicksPerFrame = 20;
constexpr uint32_t kCatchUpTicks = 6;

GameClock MakeClock() {
    GameClock c{};
    c.Reset();
    return c;
}
}  // namespace

// Set up when the program starts, as the clock runs from start-up.
GameClock TheGameClock = MakeClock();
uint32_t TickIndex = 0;

void GameClock::Reset() {
    // The system timer resolution is asked for here on the original
    // platform; the program clock needs no such request.
    period = 30;
    freezeCount = 0;
    frozenTime = 0;
    base = 0;
    frameCount = 1;
    now = last = Now();
    frameDelta = 0;
    secondsDelta = 0.0f;
    tickCounter = 0;
    ticks = 0;
    rest = 0;
    dropped = 0;
    tickLength = 32;
    tickMask = 31;
    tickSeconds = 1.0f / 32.0f;
    spare = 0;
    secondsNow = secondsPrev = float(now) * 0.001f;
}

uint32_t GameClock::Now() const { return freezeCount ? frozenTime : NowMs() - base; }

void GameClock::Rebase(uint32_t offset) {
    base = base + Now() - 6 * tickMask - offset;
    tickCounter = Now() >> 5;
    now = Now() - 6 * tickMask;
    secondsNow = float(now) * 0.001f;
    // What a rebase owes is exactly 186 ms (5 ticks, 26 carried), whatever
    // the frames before it left over.
    rest = 0;
}

void GameClock::Step() {
    frameCount += 1;
    const uint32_t t = Now();
    last = now;
    frameDelta = t - now;
    now = t;
    secondsPrev = secondsNow;
    secondsNow = float(t) * 0.001f;
    secondsDelta = secondsNow - secondsPrev;
    const uint32_t owed = frameDelta + rest;
    ticks = owed >> 5;
    rest = owed & 31;
    dropped = 0;
    if (ticks > kMaxTicksPerFrame) {
        dropped = (ticks - kCatchUpTicks) * tickLength;
        ticks = kCatchUpTicks;
    }
    tickCounter += ticks;
}

void GameClock::ForgetDroppedTime() {
    if (dropped == 0 || freezeCount) return;
    base += dropped;
    now -= dropped;
    frameDelta -= dropped;
    secondsNow = float(now) * 0.001f;
    secondsDelta = secondsNow - secondsPrev;
    dropped = 0;
}

void GameClock::Freeze() {
    if (freezeCount == 0) frozenTime = Now();
    freezeCount += 1;
}

void GameClock::Unfreeze() {
    if (freezeCount == 0) return;
    freezeCount -= 1;
    if (freezeCount == 0) Rebase(frozenTime);
}

void GameClockRebase(uint32_t offset) { TheGameClock.Rebase(offset); }

uint32_t GameClockNow() { return TheGameClock.Now(); }

}  // namespace velmora
