// The fortress tick and its scans.
#include "fort/fort_tick.h"

#include <cmath>

#include "fort/builder_command.h"
#include "fort/fort.h"
#include "fort/fort_build_queue.h"
#include "fort/fort_death.h"
#include "fort/fort_mesh.h"
#include "fort/fort_builder.h"
#include "game/game_clock.h"
#include "game/game_session_state.h"
#include "game/player_view.h"
#include "network/fort_net.h"
#include "network/fort_replicator.h"
#include "network/net_game.h"
#include "platform/debug/call_trace.h"
#include "platform/trig/fast_trig.h"
#include "script/script_vm.h"
#include "unit/moving_object.h"
#include "unit/world_structures.h"
#include "world/world_model.h"

namespace velmora {

namespace {

constexpr uint32_t kTickSpacingMs = 31;
// The square of kNothingScanned (100000 squared is 1e10), so a nearest value still at this start
// after a scan turns into kNothingScanned instead of a root.
constexpr float kNoDistanceSq = 1.0e10f;
// The structure layer: the world layer.
constexpr int kStructureFilter = 7;

bool FollowedByView(const Fort* fort) { return CurrentPlayerView && CurrentPlayerView->followed == fort; }

// Whether only the followed fortress runs this tick (the builder without
// its game view, or a pending reset).
bool OnlyFollowedRuns() {
    return (TheFortBuilder && TheFortBuilder->state != 0) || PlayerFortParked();
}

// Runs both scans when the fortress's scan time has come, and books the next one first. Between
// scans the lists keep their old entries, so their readers see positions up to a period old.
void RunScans(Fort* fort) {
    // The frame's clock time, so every tick of a frame is stamped from the
    // same time whatever the live clock reads meanwhile.
    const uint32_t t = TheGameClock.now + kTickSpacingMs * TickIndex;
    if (t < fort->nextScanTime) return;
    // A zero period takes the default, which also keeps the division below from dividing by zero.
    const uint32_t period = fort->scanPeriod ? fort->scanPeriod : kFortScanPeriodMs;
    // The return above guarantees t is not before nextScanTime, so this unsigned difference cannot
    // wrap. With a period of 500 and a due time of 1000, t = 1200 moves it to 1500, while t = 2300
    // is 1300 late and moves it to (4 + 1) * 500 = 2500, so missed scans are not made up one by
    // one.
    if (t - fort->nextScanTime >= period)
        fort->nextScanTime = (t / period + 1) * period;   // far behind: the first boundary past t
    else
        fort->nextScanTime += period;
    ScanNearbyForts(fort);
    ScanNearbyStructures(fort);
}

// Writes the current pose into a ring and advances the index, which then names the oldest slot.
// The masking needs kFortHistorySize to be a power of two. UpdateFort calls this before any
// movement, so the previous values hold the pose at the start of the tick.
void KeepHistory(Fort* fort) {
    const int i = fort->historyIndex & (kFortHistorySize - 1);
    fort->positionHistory[i][0] = fort->x;
    fort->positionHistory[i][1] = fort->z;
    fort->headingHistory[i] = fort->heading;
    fort->historyIndex = (i + 1) & (kFortHistorySize - 1);
    fort->previousX = fort->x;
    fort->previousZ = fort->z;
    fort->previousHeading = fort->heading;
}

// The fortress's own objects, once per frame; dead ones are released.
void RunOwnObjects(Fort* fort) {
    // The loop header has no step: a released object cannot be asked for its next, so Release
    // supplies the one to go on with.
    for (MovingObject* object = fort->activeObjects.head; object;) {
        object->Update();
        if (!object->dead) object->UpdateLifetime();
        if (object->dead) {
            // KeepAura tests this pointer, so it must not outlive the object; once cleared, a new
            // aura can be launched.
            if (object == fort->tick.aura) fort->tick.aura = nullptr;
            object = object->Release(0);
        } else {
            object = object->next;
        }
    }
}

// The nearest distance counts forts at any range, but the list takes only those inside the radius.
// When it is full, later ones are dropped, so it holds the first seven in fortress-list order, not
// the seven closest.
void AddToList(FortScanResults& scan, int list, Fort* other, float d2, float radius2) {
    scan.nearest[list] = std::min(scan.nearest[list], d2);
    if (d2 < radius2 && scan.counts[list] < kScanListCapacity) {
        scan.forts[list][scan.counts[list]] = other;
        scan.distances[list][scan.counts[list]++] = std::sqrt(d2);
    }
}

}  // namespace

void ScanNearbyForts(Fort* fort) {
    FortScanResults& scan = fort->tick.scan;
    // A reach of 150 gives 180 and is raised to the minimum of 200; a reach of 300 gives 360.
    const float radius = std::max(1.2f * fort->tick.bestWeaponReach, kMinimumScanRadius);
    const float radius2 = radius * radius;
    // Resetting the counts is enough to empty the lists: old pointers stay in the arrays beyond
    // the count.
    scan.counts[kScanEnemyForts] = scan.counts[kScanFriendlyForts] = 0;
    scan.nearest[kScanEnemyForts] = scan.nearest[kScanFriendlyForts] = kNoDistanceSq;
    scan.scriptTargetNear = 0;
    if (fort->scriptMachine && fort->scriptMachine->targetFort) {
        const Fort* target = fort->scriptMachine->targetFort;
        const float dx = target->x - fort->x, dz = target->z - fort->z;
        scan.scriptTargetNear = dx * dx + dz * dz < radius2;
    }
    for (Fort* other = TheFortList.first; other; other = other->next) {
        // Without this the fortress would be its own nearest friend at distance 0.
        if (other == fort) continue;
        const float dx = other->x - fort->x, dz = other->z - fort->z;
        const float d2 = dx * dx + dz * dz;
        AddToList(scan, other->team != fort->team ? kScanEnemyForts : kScanFriendlyForts, other, d2, radius2);
    }
    for (int list : {kScanEnemyForts, kScanFriendlyForts})
        scan.nearest[list] = scan.nearest[list] >= kNoDistanceSq ? kNothingScanned : std::sqrt(scan.nearest[list]);
}

void ScanNearbyStructures(Fort* fort) {
    FortScanResults& scan = fort->tick.scan;
    // No minimum applies here, unlike the fortress scan: with a reach of 0 both lists stay empty,
    // though the nearest distances are still found.
    const float radius = 2.2f * fort->tick.bestWeaponReach;
    const float radius2 = radius * radius;
    scan.counts[kScanEnemyStructures] = scan.counts[kScanFriendlyStructures] = 0;
    scan.nearest[kScanEnemyStructures] = scan.nearest[kScanFriendlyStructures] = kNoDistanceSq;
    int cursor = 0;
    for (WorldObject* object = FirstWorldObject(kStructureFilter, &cursor); object;
         object = NextWorldObject(kStructureFilter, &cursor, object)) {
        if (!IsScannedStructure(*object)) continue;
        const float dx = object->position[0] - fort->x, dz = object->position[2] - fort->z;
        const float d2 = dx * dx + dz * dz;
        const int list = StructureOwnerTeam(*object) != fort->team ? kScanEnemyStructures : kScanFriendlyStructures;
        scan.nearest[list] = std::min(scan.nearest[list], d2);
        if (d2 < radius2 && scan.counts[list] < kScanListCapacity) {
            // The structures array has two rows, so list 2 or 3 becomes row 0 or 1; counts and
            // distances use the full list number.
            scan.structures[list - kScanEnemyStructures][scan.counts[list]] = object;
            scan.distances[list][scan.counts[list]++] = std::sqrt(d2);
        }
    }
    for (int list : {kScanEnemyStructures, kScanFriendlyStructures})
        scan.nearest[list] = scan.nearest[list] >= kNoDistanceSq ? kNothingScanned : std::sqrt(scan.nearest[list]);
}

// Returns 0 when a friendly fortress from the last scan lies in the way, and 1 otherwise, also for
// modes other than 1 and 2. Mode 1 tests the stretch from the start point, mode 2 the surroundings
// of the end point.
int IsPathClearOfFriends(const Fort* fort, float fromX, float fromZ, float toX, float toZ, int mode, float cone,
                         float distanceFactor) {
    const FortScanResults& scan = fort->tick.scan;
    if (scan.counts[kScanFriendlyForts] == 0 || (mode != 1 && mode != 2)) return 1;
    const float lx = toX - fromX, lz = toZ - fromZ;
    const float length = std::sqrt(lx * lx + lz * lz);
    float alpha = FastAtan2(lx, lz);
    WrapAngle(alpha);
    for (int i = 0; i < scan.counts[kScanFriendlyForts]; ++i) {
        const Fort* friendFort = scan.forts[kScanFriendlyForts][i];
        if (!friendFort) continue;  // forgotten since the scan
        const float fx = friendFort->x - fromX, fz = friendFort->z - fromZ;
        const float d = std::sqrt(fx * fx + fz * fz);
        float beta = FastAtan2(fx, fz);
        WrapAngle(beta);
        // Half the angle the friend's bounding circle fills as seen from the start, widened or
        // narrowed by cone. A radius of 30 at distance 100 gives about 0.29 radians.
        const float allowed = FastAtan2(friendFort->boundingRadius, d) * cone;
        float off = beta - alpha;
        // Two bearings on either side of the wrap point differ by nearly a full turn though they
        // point almost the same way, so the difference is wrapped too.
        WrapAngle(off);
        if (std::fabs(off) >= allowed) continue;
        // For a path of 200, a factor of 1 and a friend in the cone at 100, mode 1 is blocked;
        // mode 2 is blocked only if the friend's radius exceeds 100.
        if (mode == 1 && length * distanceFactor >= d) return 0;
        if (mode == 2 && std::fabs(length - d) < distanceFactor * friendFort->boundingRadius) return 0;
    }
    return 1;
}

// Moves the scale by appearRate per tick until it reaches 0 or 1, then clears the finished request
// and refreshes the flags. Vanishing is tested first, so it wins when both bits are set.
void UpdateAppearScale(Fort* fort) {
    if (!(fort->effectiveFlags & kFortPresent)) return;
    if (fort->effectiveFlags & kFortVanishing) {
        fort->appearScale -= fort->appearRate;
        if (fort->appearScale <= 0.0f) {
            fort->appearScale = 0.0f;
            fort->requestedFlags &= ~(kFortPresent | kFortVanishing);
            fort->UpdateFlags();
        }
    } else if (fort->effectiveFlags & kFortAppearing) {
        fort->appearScale += fort->appearRate;
        if (fort->appearScale >= 1.0f) {
            fort->appearScale = 1.0f;
            fort->tick.scriptControl = 0;
            // Back in play: whatever gate took it no longer holds it (the
            // jump gates count on it: a linked fortress is not taken again).
            fort->gateLink = nullptr;
            fort->requestedFlags &= ~kFortAppearing;
            fort->UpdateFlags();
        }
    }
}

// Runs one tick in a fixed order. The machine with authority computes the motion, while a copy is
// only smoothed towards received states; both then share the unit pass and the mesh rebuild.
void UpdateFort(Fort* fort) {
    TraceCall("UpdateFort", fort);
    if (!fort) return;
    // 1.
    if (OnlyFollowedRuns()) {
        if (!FollowedByView(fort)) return;
        if (PlayerFortParked()) CapUnitValuesByType(fort);
    }
    // 2, 3.
    RunScans(fort);
    KeepHistory(fort);
    if (fort->authoritative) {
        // 4.
        UpdateAppearScale(fort);
        // Refreshed before the controls and the death test, which work from the effective flags.
        fort->UpdateFlags();
        UpdateFortControls(fort);
        if (fort->effectiveFlags & kFortDying) RunFortDeath(fort);
        IntegrateFortMotion(fort);
        KeepFortInsideWorld(fort);
        // Sent after the world limits are applied, so the other machines get the corrected
        // position.
        if (TheNetGame) SendFortMotion(fort);
    } else {
        // 5.
        // Its speed is the one its owner's last state carried (applied
        // with the state); this machine never flies it, so a mean kept
        // here would stay 0 and the panel would show a flying copy at rest.
        SmoothRemoteFortMotion(fort, TickIndex);
        KeepFortInsideWorld(fort);
    }
    // 6.
    UpdateFortUnits(fort);
    // 7.
    if (fort->rebuildPending) {
        // Follows the unit pass, so a rebuild requested there is served in the same tick. The
        // request is cleared even when the fortress is not drawn.
        if (fort->authoritative && TheNetGame && fort->replicator) fort->replicator->SendFortUpdate();
        if (fort->effectiveFlags & kFortDrawn) BuildFortress(fort);
        fort->rebuildPending = 0;
    }
    // 8.
    if (fort->authoritative) ExecuteBuilderCommand(fort);
    // 9.
    if (TickIndex == 0) RunOwnObjects(fort);
    // 10.
    if (fort->authoritative) {
        ProcessBuildQueue(fort);
        // The command unit is tested again here because the unit pass may have discarded it this
        // tick.
        if ((fort->kindFlags & kFortKindSelfDestruct) && fort->commandUnit && !(fort->effectiveFlags & kFortDying))
            UpdateSelfDestruct(fort);
    }
}

}  // namespace velmora
