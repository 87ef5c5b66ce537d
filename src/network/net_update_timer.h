// When a replicated object sends its next state update and to whom: each
// object has a timer on one of seven period rows; its updates fall due
// every period, every factor-th one is a full update, and each player is
// addressed at a priority level that falls with the squared ground
// distance from the object to that player's camera focus.
#pragma once

#include <cstdint>

#include "network/player_mask.h"

namespace velmora {

struct CameraFocusSlot;

// Rows of the camera-focus table.
inline constexpr int32_t kCameraFocusRows = 4;

// {period ms, full-update factor, near², middle², far²}.
struct NetPeriodRow {
    uint32_t periodMs;
    uint32_t fullFactor;
    float near2;
    float middle2;
    float far2;
};

enum NetTimerKind : int32_t {
    kPlayerViewTimer = 0,
    kFortTimer = 1,
    kFortUnitTimer = 2,
    kMovingObjectTimer = 5,
};
inline constexpr int32_t kNetPeriodRowCount = 7;
extern const NetPeriodRow kNetPeriodRows[kNetPeriodRowCount];

struct NetUpdateTimer {
    uint32_t next = 0;       // due time (ms)
    uint32_t countdown = 0;  // to the next full update
    int32_t periodRow = -1;  // -1: stopped

    // Runs on the kind's row: the first update falls due at a random point
    // of the period already begun (GameRand), so that timers started
    // together do not send together; the first update is a full one.
    void Start(int32_t kind, uint32_t now);
    // Start again on the current row (a stopped timer is only set due now).
    void Restart(uint32_t now);
    void Stop() { next = 0, countdown = 0, periodRow = -1; }
    const NetPeriodRow* Row() const;
    // One due check: false while stopped or before the due time. When due,
    // the due time moves on (catching up when more than a period behind)
    // and *full tells whether this is a full update (every factor-th, or
    // forced).
    bool Step(uint32_t now, bool forceFull, bool* full);
};

// Tier 3 inside near, 2 inside middle, 1 inside far, else 0.
int32_t NetDistanceTier(const NetPeriodRow& row, float d2);
// The priority level 0..3 of a tier on a normal or a full update.
uint32_t NetTierLevel(bool full, int32_t tier);
// The destination: every row whose focus is active gets the level of its
// distance from (x, z); `count` focus rows are given.
PlayerMask NetTieredMask(const NetPeriodRow& row, bool full, float x, float z, const CameraFocusSlot* focus,
                         int32_t count);

}  // namespace velmora
