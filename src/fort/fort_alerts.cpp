/*
 * Decides what a fortress can see, which owners are hostile and which target a script mode
 * selects, and runs the self-destruct countdown. Fortress and point checks both end in Sees, which
 * measures in the ground plane; the searches and SelectScriptTarget build on them and hand what
 * they find to the ScriptVM. The countdown keeps its start and last beep in alarmTimes[0] and [1]
 * and advances only by being called repeatedly.
 */
#include "fort/fort_alerts.h"

#include <cmath>

#include "fort/fort.h"
#include "fort/fort_flags.h"
#include "fort/fort_targets.h"
#include "frontend/front_end_state.h"
#include "game/fort_tuning.h"
#include "game/game_clock.h"
#include "game/proj_type.h"
#include "game/unit_data.h"
#include "platform/sound/game_sound.h"
#include "platform/trig/fast_trig.h"
#include "script/script_vm.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"
#include "world/link_graph.h"
#include "world/world_model.h"

namespace velmora {

namespace {

constexpr uint32_t kSameAttackerMs = 30000;
constexpr uint32_t kSelfDestructSlowMs = 8000;
constexpr uint32_t kSelfDestructEndMs = 10000;
constexpr int kSelfDestructSound = 211;
constexpr uint32_t kFortKindSelfDestructDone = 0x40000;

// Wrap-safe: whether game time `now` is more than `span` past `then`.
bool Past(uint32_t now, uint32_t then, uint32_t span) { return int32_t(now - then) > int32_t(span); }

// The distance is written even when the answer is no. The profile factor stretches it before the
// range test: at distance 100 with factor 2, a targetDistance of 150 is too short, since 200 is
// compared.
bool Sees(const Fort* fort, float tx, float tz, float* distance) {
    const float dx = tx - fort->x, dz = tz - fort->z;
    const float d = std::sqrt(dx * dx + dz * dz);
    if (distance) *distance = d;
    float bearing = FastAtan2(dx, dz) - fort->heading;
    WrapAngle(bearing);
    const float f = ViewProfileFactor(fort->targetOptions & kTargetProfileMask, std::fabs(bearing));
    if (!(d * f < fort->targetDistance)) return false;
    if (!(fort->targetOptions & kTargetLineOfSight)) return true;
    // Both ends of the line are put at gate height, so the target's own height has no say in
    // whether a mountain blocks it.
    const float h = TheFortTuning().GateHeight();
    return !MountainBlocksSegment(GridPoint{fort->x, h, fort->z}, GridPoint{tx, h, tz});
}

// The nearest fortress of the team relation that the fortress sees.
Fort* NearestVisibleFort(const Fort* fort, bool enemy) {
    Fort* best = nullptr;
    float bestDistance = 0.0f;
    for (Fort* f = TheFortList.first; f; f = f->next) {
        if (f == fort || (f->team != fort->team) != enemy) continue;
        float d = 0.0f;
        if (!IsFortTargetVisible(fort, f, &d)) continue;
        if (!best || d < bestDistance) best = f, bestDistance = d;
    }
    return best;
}

bool ObjectVisible(const Fort* fort, const WorldObject* object) {
    return object && IsPointTargetVisible(fort, object->position, nullptr);
}

}  // namespace

int32_t OwnerTeam(uint8_t owner) {
    // Must come before the bit test: 255 has bit 0x10 set and would otherwise read as team 15.
    if (owner == 255) return -1;
    if (owner & 0x10) return owner & 0xF;
    if (!Score) return owner;
    if (owner >= kScorePlayerCount) return -1;
    return Score->records[owner][kScoreTeamOffset];
}

// Two owners without a team both give -1 and so are not hostile to each other.
bool IsHostile(uint8_t ownerA, uint8_t ownerB) { return OwnerTeam(ownerA) != OwnerTeam(ownerB); }

void RaiseFortAlert(Fort* fort, int kind) {
    if (!fort || kind < 0 || kind >= kAlertKindCount) return;
    fort->RaiseAlert(AlertLevelTable[kind]);
}

void RaiseContactAlert(Fort* fort, int contactKind) { RaiseFortAlert(fort, contactKind == 1 ? 0 : 1); }

// Interpolates between three row values: straight ahead, side and rear. With a row of 1, 2, 4, a
// bearing of 3/4 pi lies halfway from side to rear and gives 3. Profiles outside 0..9 use the
// nearest row.
float ViewProfileFactor(int32_t profile, float bearing) {
    const float* row = ViewProfileTable[profile < 0 ? 0 : (profile > 9 ? 9 : profile)];
    const float a = std::fabs(bearing) > kPi ? kPi : std::fabs(bearing);
    if (a <= kPi / 2) return row[0] + (row[1] - row[0]) * (a / (kPi / 2));
    return row[1] + (row[2] - row[1]) * ((a - kPi / 2) / (kPi / 2));
}

bool IsFortTargetVisible(const Fort* fort, const Fort* target, float* distance) {
    if (!fort || !target) return false;
    // Cloaking is tested whatever the team, so a cloaked ally is hidden too unless the watcher has
    // this bit. Returning here leaves distance unwritten.
    if (!(fort->kindFlags & 0x200000) && FortKindCloaked(target->kindFlags)) return false;
    return Sees(fort, target->x, target->z, distance);
}

bool IsPointTargetVisible(const Fort* fort, const float point[3], float* distance) {
    return fort && point && Sees(fort, point[0], point[2], distance);
}

float FindNearestResourceObject(const Fort* fort, ScriptVM* vm, uint32_t kindMask) {
    MovingObject* best = nullptr;
    float bestDistance = 0.0f;
    for (MovingObject* o = ActiveObjects[kResourcePool].head; o; o = o->next) {
        if (!o->type || !(o->type->groupFlags & kindMask)) continue;
        float d = 0.0f;
        if (!IsPointTargetVisible(fort, o->position, &d)) continue;
        if (!best || d < bestDistance) best = o, bestDistance = d;
    }
    // 0 stands for nothing found, but an object at the fortress's own spot gives 0 as well. A
    // caller that needs to tell them apart clears the VM's pointer first and tests it afterwards.
    if (!best) return 0.0f;
    if (vm) vm->firstMovingObject = best;
    return bestDistance;
}

int SelectScriptTarget(Fort* fort, ScriptVM* vm) {
    if (!fort || !vm) return 0;
    const int32_t mode = fort->targetMode;
    // A slot past the end of the list becomes null, which the visibility checks answer with false.
    auto listedFort = [&](size_t i) { return i < vm->fortList.size() ? vm->fortList[i] : nullptr; };
    auto listedObject = [&](size_t i) { return i < vm->worldObjectList.size() ? vm->worldObjectList[i] : nullptr; };
    if (mode == 0) return IsFortTargetVisible(fort, vm->targetFort, nullptr) ? 1 : 0;
    if (mode >= 1 && mode <= 4) return IsFortTargetVisible(fort, listedFort(size_t(mode - 1)), nullptr) ? 1 : 0;
    if (mode == 5) return IsFortTargetVisible(fort, vm->currentFort, nullptr) ? 1 : 0;
    // Mode 6 searches the other teams, mode 7 the fortress's own; a failed search leaves the old
    // targetFort in place.
    if (mode == 6 || mode == 7) {
        Fort* found = NearestVisibleFort(fort, mode == 6);
        if (!found) return 0;
        vm->targetFort = found;
        return 1;
    }
    if (mode == 8) return ObjectVisible(fort, vm->currentObject) ? 1 : 0;
    if (mode >= 9 && mode <= 12) return ObjectVisible(fort, listedObject(size_t(mode - 9))) ? 1 : 0;
    if (mode == 13) return ObjectVisible(fort, vm->secondObject) ? 1 : 0;
    if (mode >= 14 && mode <= 17) {
        static constexpr uint32_t kMasks[4] = {0x70000, 0x10000, 0x20000, 0x40000};
        // Cleared so that a non-null pointer afterwards proves a find; without one the earlier
        // object is put back.
        MovingObject* kept = vm->firstMovingObject;
        vm->firstMovingObject = nullptr;
        FindNearestResourceObject(fort, vm, kMasks[mode - 14]);
        if (vm->firstMovingObject) return 1;
        vm->firstMovingObject = kept;
        return 0;
    }
    if (mode == 18) return IsPointTargetVisible(fort, fort->ai.waypoint, nullptr) ? 1 : 0;
    return 0;
}

void UpdateSelfDestruct(Fort* fort) {
    if (!fort || (fort->requestedFlags & kFortDying)) return;
    const uint32_t now = GameClockNow();
    // Unsigned subtraction keeps the elapsed time right when the clock wraps.
    const uint32_t t = now - uint32_t(fort->alarmTimes[0]);
    const uint32_t lastBeep = uint32_t(fort->alarmTimes[1]);
    if (t <= kSelfDestructSlowMs) {
        if (Past(now, lastBeep, 1000)) {
            GameSound().PlaySoundKey(kSelfDestructSound);
            fort->alarmTimes[1] = int32_t(now);
        }
        return;
    }
    if (t <= kSelfDestructEndMs) {
        // Positional sounds only on the first tick of a frame (the beep then
        // waits for the next frame's first tick).
        if (Past(now, lastBeep, 250) && TickIndex == 0) {
            GameSound().PlaySoundAt(kSelfDestructSound, fort->x, TheFortTuning().GateHeight(), fort->z, 0);
            fort->alarmTimes[1] = int32_t(now);
        }
        return;
    }
    FortUnit* unit = fort->commandUnit;
    if (unit) {
        float at[3] = {unit->cellPosition[0], unit->cellPosition[1], unit->cellPosition[2]};
        fort->LocalToWorld(at);
        if (TickIndex == 0) GameSound().PlaySoundAt(0, at[0], at[1], at[2], 0);
        unit->RequestRemoval(1, 1, 1);
        // If the fortress was attacked within the last 30 seconds, lastAttacker is left as it is;
        // otherwise the fortress itself is entered.
        if (Past(now, fort->lastAttackTime, kSameAttackerMs)) unit->lastAttacker = fort->ownId;
    }
    RaiseFortAlert(fort, 3);
    // Set, like the alert, even when there was no command unit to remove.
    fort->kindFlags |= kFortKindSelfDestructDone;
}

}  // namespace velmora
