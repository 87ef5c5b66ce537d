#include "fort/fort_death.h"

#include <algorithm>
#include <cmath>

#include "fort/fort.h"
#include "game/game_clock.h"
#include "fort/hex_geometry.h"
#include "game/unit_data.h"
#include "game/unit_type.h"
#include "platform/base/game_random.h"
#include "platform/debug/call_trace.h"
#include "platform/sound/game_sound.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"
#include "unit/unit_drops.h"

namespace velmora {

namespace {

constexpr float kBlastHeight = 0.1f;
constexpr float kDeathUnitDamage = 10000.0f;
constexpr HexPos kBlastCoreHex{16, 16};
// In its last steps a blast still held shrinks with the count: its draw
// scale is the ticks left over this.
constexpr float kBlastScaleTicks = 64.0f;

// The hex nearest a point of the fortress's frame, kept in the grid.
HexPos HexNear(float x, float z) {
    const int32_t row = std::clamp(int32_t(std::lround((32.0f * HexHalfRowPitch - z) / HexRowPitch)), 0, 31);
    const float shift = (row & 1) ? HexHalfSize : 0.0f;
    const int32_t column = std::clamp(int32_t(std::lround((x - shift + 32.0f * HexHalfSize) / HexSize)), 0, 31);
    return HexPos{uint32_t(column), uint32_t(row)};
}

void BlastStep(Fort* fort) {
    FortDeathState& d = fort->death;
    const int32_t duration = kBlastDuration[d.classOffset];
    const float radius = float(duration - d.countdown) / float(duration) * kBlastRadius[d.classOffset];
    // The blast object may have gone meanwhile: its reference is dropped
    // and not used again.
    if (d.blast && (!d.blast->active || d.blast->dead)) d.blast = nullptr;
    if (d.blast) {
        if (d.countdown > 10) {
            d.blast->dead = 1;
            d.blast = nullptr;
        } else {
            d.blast->drawScale = float(d.countdown) / kBlastScaleTicks;
        }
    }
    // The first unit within the radius of the core.
    if (fort->units)
        for (int32_t i = 0; i < fort->units->count; ++i) {
            auto* unit = static_cast<FortUnit*>(fort->units->data[i]);
            if (!unit) continue;
            const float dx = unit->cellPosition[0], dz = unit->cellPosition[2];
            if (dx * dx + dz * dz > radius * radius) continue;
            // Positional sounds only on the first tick of a frame.
            if (!unit->TakeDamage(kDeathUnitDamage, fort->lastAttacker) && TickIndex == 0) {
                float at[3] = {unit->cellPosition[0], unit->cellPosition[1], unit->cellPosition[2]};
                fort->LocalToWorld(at);
                GameSound().PlaySoundAt(0, at[0], at[1], at[2], 0);
            }
            break;
        }
    // Effects at a random point of the blast.
    const float angle = float(uint32_t(ThreadGameRandom().Next()) % 6283u) * 0.001f;
    const float lx = radius * std::cos(angle), lz = radius * std::sin(angle);
    fort->SpawnEffectInHex(HexNear(lx, lz), kBlastEffect, kBlastHeight);
    float at[3] = {lx, kBlastHeight, lz};
    fort->LocalToWorld(at);
    // Eight ring pieces of type 39 (the blast gives no speed: one unit a
    // tick) and two random pieces of debris class 0.
    SpawnDebrisRing(fort, 8, 39, at[0], at[1], at[2], 1.0f);
    SpawnRandomDebris(0, 2, at[0], at[1], at[2], 0, nullptr);
}

}  // namespace

void BeginFortDeath(Fort* fort, uint8_t attacker) {
    TraceCall("BeginFortDeath", fort);
    if (!fort) return;
    fort->NoteAttacker(attacker);
    RaiseFortAlert(fort, 3);
    fort->requestedFlags |= kFortDying;
    fort->UpdateFlags();
    FortDeathState& d = fort->death;
    d.phase = 0;
    d.countdown = (fort->effectiveFlags & kFortDrawn) ? 1 : 0;
    d.randomBits = uint32_t(ThreadGameRandom().Next()) & 3u;
    const FortUnit* command = fort->commandUnit;
    const int32_t unitClass = command && command->type ? command->type->unitClass : 8;
    d.classOffset = std::clamp(unitClass - 8, 0, 4);
    d.blast = nullptr;
}

void RunFortDeath(Fort* fort) {
    FortDeathState& d = fort->death;
    d.classOffset = std::clamp(d.classOffset, 0, 4);
    if (d.phase == 0) {
        fort->controlBits[0] |= (d.randomBits & 1u) ? 1 : 2;
        fort->controlBits[1] |= (d.randomBits & 2u) ? 1 : 2;
        // A count that is already 0 (an undrawn fortress) switches at once.
        if (--d.countdown > 0) return;
        d.phase = 1;
        d.countdown = kBlastDuration[d.classOffset];
        // Launched with the fortress it moves in the fortress's frame: the
        // point stays the core hex's own.
        const HexCentre core = HexCellCentre(kBlastCoreHex);
        const float at[3] = {core.x, kBlastHeight, core.z};
        // Without a free object the blast is not shown; the sequence goes on.
        d.blast = fort->freeObjects.head ? MovingObject::Launch(&fort->freeObjects, ProjTypeAt(kBlastProjType), at,
                                                                fort, 0)
                                         : nullptr;
        return;
    }
    if (d.countdown % 8 == 0) BlastStep(fort);
    if (--d.countdown <= 0) {
        d.countdown = 0;
        fort->pendingRemoval = 1;
    }
}

}  // namespace velmora
