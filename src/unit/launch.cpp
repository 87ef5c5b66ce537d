// Launching a moving object: from a free list onto its active list, filled
// from its type and tied to its owner (a fortress, a unit, a world
// structure, a parent object, or nobody).
#include <cmath>

#include "fort/fort.h"
#include "frontend/front_end_state.h"
#include "game/game_clock.h"
#include "game/game_limits.h"
#include "game/proj_type.h"
#include "network/fort_net.h"
#include "network/fort_replicator.h"
#include "platform/base/game_random.h"
#include "platform/sound/game_sound.h"
#include "render/model/model_parameter_unit.h"
#include "render/model/model_slots.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"

namespace velmora {

namespace {

constexpr float kRateSpread[8] = {0.80f, 0.85f, 0.90f, 0.95f, 1.00f, 1.05f, 1.10f, 1.15f};
constexpr uint32_t kFortDamageOverwhelming = 0x8;  // firing fortress's damage flag: every hit 100000
constexpr uint32_t kFortKindLongShots = 0x100000;  // kind flag: longer lifetimes
constexpr float kOverwhelmingDamage = 100000.0f;
constexpr uint8_t kNobody = 255;
constexpr uint8_t kStructureShooterBase = 16;

uint32_t Log2(uint32_t powerOfTwo) {
    uint32_t shift = 0;
    while ((1u << shift) < powerOfTwo) ++shift;
    return shift;
}

void Schedule(CheckSchedule* s, uint32_t period, uint32_t now) {
    // A period from data that is 0 or not a power of two uses the largest
    // power of two below it.
    s->period = CheckPeriodFloor(period);
    s->shift = Log2(s->period);
    s->next = now - (uint32_t(GameRand()) & (s->period - 1));
}

}  // namespace

// The model of the type's kind byte, loaded on first use (GetModelRef);
// none for a kind outside the effect model table, and none without a
// report for a kind whose slot names no file (the kinds without a model).
Model* ModelForProjKind(int kind) {
    if (kind < 0 || kind >= kEffectModelCount) return nullptr;
    if (!EffectModelTable[kind] && !EffectModelBank[kind].fileName) return nullptr;
    return GetModelRef(kind);
}

namespace {

// None is launched outside the world (as none is when its pool is empty):
// it would end at once, and nothing of the game is outside it.
MovingObject* TakeFree(MovingObjectList* freeList, const ProjType* type, const float position[3]) {
    if (!freeList || !freeList->head || !type || !position || !InsideWorld(position)) return nullptr;
    MovingObject* o = freeList->head;
    o->Activate();
    o->Init(type, position);
    o->dead = 0;
    return o;
}

void PlayLaunchSound(const MovingObject* o, const float at[3]) {
    if (o->type->launchSound == 65535) return;
    GameSound().PlaySoundAt(int(o->type->launchSound), at[0], at[1], at[2], 0);
}

void BindLocal(MovingObject* o) {
    o->local = 1;
    BindUnitNet(o, 1, 0);
}

void BindRemote(MovingObject* o, uint32_t netId) {
    o->local = 0;
    o->networkId = netId;
    BindUnitNet(o, 0, netId);
}

// The rules shared by launches from a fortress, a unit and a parent.
void ApplyFiringFort(MovingObject* o) {
    Fort* fort = o->firingFort;
    if (!fort) return;
    if (fort->damageFlags & kFortDamageOverwhelming) o->damage = kOverwhelmingDamage;
    if (fort->kindFlags & kFortKindLongShots) o->lifetime = int32_t(float(o->type->lifetime) * kLongShotLifetimeFactor);
    o->AttachToHolder(fort);
}

void CountLaunch(const MovingObject* o) {
    if (!Score) return;
    if (IsNetworkGame() && !o->local) return;
    if (o->shooterId & 0x10) return;  // a structure's or nobody's
    ScoreScreen::AddPlayerStat8(Score, o->shooterId, 1);
}

}  // namespace

void MovingObject::Init(const ProjType* t, const float at[3]) {
    // 1.
    for (int i = 0; i < 3; ++i)
        position[i] = previousPosition[i] = lastWorldCheckPosition[i] = lastCheckedPosition[i] = at[i];
    // 2.
    target = TargetRef{};
    launcher = TargetRef{};
    lastCheckTick = TheGameClock.tickCounter + TickIndex;
    phase = 0;
    // 3.
    type = t;
    flags = t->objectFlags;
    groupFlags = t->groupFlags;
    effectType = t->index;
    model = ModelForProjKind(t->kind);
    nearbyCheckCounter = 15;
    nearbyFortMask = 0;
    // 4.
    force[0] = force[1] = 0.0f;
    detonationAge = 0.0f;
    placed = 0;
    drawScale = 1.0f;
    previousVerticalVelocity = 0.0f;
    velocity[0] = velocity[1] = velocity[2] = 0.0f;
    age = GameRand() & 7;
    lifetime = t->lifetime;
    damage = t->damage;
    // 5.
    const uint32_t now = TickTimeNow();
    Schedule(&worldCheck, t->worldCheckPeriod, now);
    Schedule(&fortCheck, t->fortCheckPeriod, now);
    Schedule(&pull, t->pullPeriod, now);
    // 6. The animated slot from data: none when outside the parameters.
    const float unit = ModelParameterUnit(model);
    for (float& p : modelParameters) p = 0.0f;
    const int slot = t->animSlot;
    if (slot >= 0 && slot < kModelParameterCount) modelParameters[slot] = unit * t->anim[1];
    // 7.
    animationRate = kRateSpread[GameRand() & 7] * t->anim[0] * unit;
    animationLow = std::fmin(t->anim[2] * unit, 1.0f);
    animationHigh = std::fmin(t->anim[3] * unit, 1.0f);
    animationEnd = std::fmin(t->anim[4] * unit, 1.0f);
    animationRepeats = uint8_t(t->animRepeats);
    // 8.
    parentMatrix = nullptr;
    homeFort = nullptr;
    local = 0;
    networkId = 0;
}

MovingObject* MovingObject::Launch(MovingObjectList* freeList, const ProjType* type, const float position[3],
                                   Fort* fort, uint32_t netId) {
    MovingObject* o = TakeFree(freeList, type, position);
    if (!o) return nullptr;
    o->shooterId = fort ? fort->ownId : kNobody;
    o->firingFort = o->launchingFort = nullptr;
    if (fort) {
        o->homeFort = fort;
        o->parentMatrix = &fort->transform;
    }
    if (netId) {
        BindRemote(o, netId);
        return o;
    }
    if (IsNetworkGame() && fort && fort->netSerial != fort->netMark) {
        BindRemote(o, NextNetSerial(fort));
        return o;
    }
    BindLocal(o);
    if (IsNetworkGame() && fort && fort->replicator)
        fort->replicator->SendLaunch(o->networkId, type->index, position[0], position[1], position[2]);
    float at[3] = {position[0], position[1], position[2]};
    if (fort) fort->LocalToWorld(at);
    PlayLaunchSound(o, at);
    return o;
}

MovingObject* MovingObject::LaunchFromStructure(MovingObjectList* freeList, const ProjType* type,
                                                const float position[3], WorldStructure* structure,
                                                uint8_t structureCode) {
    MovingObject* o = TakeFree(freeList, type, position);
    if (!o) return nullptr;
    o->shooterId = structure ? uint8_t(structureCode + kStructureShooterBase) : kNobody;
    o->firingFort = o->launchingFort = nullptr;
    BindLocal(o);
    if (o->local) PlayLaunchSound(o, position);
    return o;
}

MovingObject* MovingObject::LaunchFromFort(MovingObjectList* freeList, const ProjType* type, Fort* fort,
                                           const float position[3]) {
    MovingObject* o = TakeFree(freeList, type, position);
    if (!o) return nullptr;
    o->firingFort = o->launchingFort = fort;
    o->shooterId = fort ? fort->ownId : kNobody;
    ApplyFiringFort(o);
    BindLocal(o);
    // Not counted as a shot: what a fortress throws out of itself is the
    // debris of its blast, which nobody fired (counted, every lost
    // fortress booked 32 shots for its owner).
    PlayLaunchSound(o, position);
    return o;
}

MovingObject* MovingObject::LaunchFromUnit(MovingObjectList* freeList, const ProjType* type, FortUnit* unit,
                                           const float position[3]) {
    MovingObject* o = TakeFree(freeList, type, position);
    if (!o) return nullptr;
    if (unit) {
        o->launchingFort = unit->fort;
        o->firingFort = unit->owner;
        o->shooterId = unit->owner ? unit->owner->ownId : kNobody;
        o->launcher = TargetRef{kTargetUnit, unit, 0.0f, 0.0f, 0.0f};
        o->target = unit->primaryTarget;
    }
    ApplyFiringFort(o);
    BindLocal(o);
    CountLaunch(o);
    PlayLaunchSound(o, position);
    return o;
}

MovingObject* MovingObject::LaunchChild(MovingObjectList* freeList, const ProjType* type, const MovingObject* parent,
                                        const float position[3]) {
    MovingObject* o = TakeFree(freeList, type, position);
    if (!o) return nullptr;
    if (parent) {
        o->shooterId = parent->shooterId;
        o->firingFort = parent->firingFort;
        o->launchingFort = parent->launchingFort;
        o->launcher = parent->launcher;
        o->target = parent->target;
    }
    ApplyFiringFort(o);
    BindLocal(o);
    CountLaunch(o);
    PlayLaunchSound(o, position);
    return o;
}

MovingObject* MovingObject::LaunchWithVelocity(MovingObjectList* freeList, const ProjType* type,
                                               const float position[3], const float velocity[3]) {
    MovingObject* o = Launch(freeList, type, position, nullptr, 0);
    if (!o) return nullptr;
    for (int i = 0; i < 3; ++i) o->velocity[i] = velocity ? velocity[i] : 0.0f;
    o->gravity = type->gravity;
    return o;
}

}  // namespace velmora
