// The game clock: game time in milliseconds, the 32 ms tick and the
// per-frame step that decides how many ticks are due.
//
// Game time is the program clock (NowMs) less a base, or a frozen time
// while the clock is frozen. One global instance, as every subsystem reads
// the time and the tick counter.
#pragma once

#include <cstdint>

namespace velmora {

struct GameClock {
    uint32_t period;        // timer resolution asked of the system: 30
    uint32_t frameCount;    // frames since start-up, from 1
    uint32_t last;          // game time of the previous frame
    uint32_t frameDelta;    // now - last
    uint32_t now;           // game time of this frame
    float secondsPrev;
    float secondsDelta;
    float secondsNow;       // now x 0.001
    uint32_t ticks;         // ticks due this frame
    uint32_t tickCounter;   // ticks run since the last rebase
    uint32_t rest;          // milliseconds carried to the next frame, 0..31
    uint32_t tickLength;    // 32
    uint32_t tickMask;      // 31
    float tickSeconds;      // 1/32
    uint32_t freezeCount;   // non-zero while frozen
    uint32_t frozenTime;    // the game time returned while frozen
    uint32_t base;          // program time of game time 0
    uint32_t spare;
    uint32_t dropped;       // ms of this frame's time a catch-up did not run

    // Start-up state: nothing frozen, base 0, frame count 1, now and last
    // the current time, no ticks owed.
    void Reset();
    // The frozen time while frozen, else program time less base.
    uint32_t Now() const;
    // Makes the clock read offset + 186 while `now` holds offset and drops
    // the carried rest, so the next frame owes exactly 5 ticks and 26 ms.
    void Rebase(uint32_t offset);
    // One frame: advances now, the seconds and the ticks due (at most 20;
    // more gives 6, and the time beyond them and the rest is `dropped`).
    void Step();
    // Takes the time a catch-up dropped off the clock as well: game time
    // then moves only as far as the ticks run, so that what counts time
    // (a script's timers, reloads, build waits) keeps step with what moves
    // by ticks however long the frames. No-op when nothing was dropped.
    void ForgetDroppedTime();
    // Stops game time at the current time (nested); the last Unfreeze
    // rebases on the frozen time so play resumes where it stopped.
    void Freeze();
    void Unfreeze();
};

extern GameClock TheGameClock;

// The index (0..ticks-1) of the tick being run.
extern uint32_t TickIndex;

// Shorthands used by the application frame.
void GameClockRebase(uint32_t offset);
uint32_t GameClockNow();

}  // namespace velmora
