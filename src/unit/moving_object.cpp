/*
 * Moves pooled objects between the active and free lists of their pool and clears the pointers
 * that tie them to other things. ActivateFrom takes the head of a free list into play, and Release
 * drops the references held elsewhere before it puts the object back for reuse. Both rest on an
 * intrusive link: backLink holds the address of whichever pointer names the object, so unlinking
 * needs no list argument. CopyFrom, ForgetUnit and DetachFromFort change what an object holds but
 * leave it on its list.
 */
#include "unit/moving_object.h"

#include <cstring>
#include <new>

#include "fort/fort.h"
#include "fort/target_forgetting.h"
#include "game/game_clock.h"
#include "game/proj_type.h"
#include "network/fort_net.h"
#include "network/object_state_updates.h"
#include "platform/debug/call_trace.h"
#include "platform/trig/fast_trig.h"
#include "fort/fort_record.h"
#include "script/script_vm.h"

namespace velmora {

MovingObjectList ActiveObjects[kMovingObjectListCount];
MovingObjectList FreeObjects[kMovingObjectListCount];
int32_t ProcessedObjectCount = 0;

namespace {

// A direction of the fortress's frame turned into the world (the turn of
// Fort::LocalToWorld without the move).
void TurnToWorld(const Fort* fort, float v[3]) {
    // The sine is taken as a cosine a quarter turn back. At a heading of a quarter turn, (0, 0, 1)
    // becomes about (1, 0, 0); the height component stays as it is.
    const float c = FastCos(fort->heading);
    const float s = FastCos(fort->heading - kHalfPi);
    const float lx = v[0], lz = v[2];
    v[0] = lx * c + lz * s;
    v[2] = lz * c - lx * s;
}

// Off whatever list the object is on.
void Unlink(MovingObject* o) {
    // backLink is either &list->head or the previous object's &next, so one write closes the gap
    // at the front and in the middle alike. An object on no list has both links null and passes
    // through unchanged.
    if (o->backLink) *o->backLink = o->next;
    if (o->next) o->next->backLink = o->backLink;
    o->next = nullptr;
    o->backLink = nullptr;
}

// At the front of a list.
void PushFront(MovingObjectList* list, MovingObject* o) {
    // The object must be off its old list first: both links are overwritten here without mending
    // its neighbours.
    o->next = list->head;
    list->head = o;
    o->backLink = &list->head;
    if (o->next) o->next->backLink = &o->next;
}

// At the end of a list.
void PushBack(MovingObjectList* list, MovingObject* o) {
    MovingObject** link = &list->head;
    while (*link) link = &(*link)->next;
    *link = o;
    o->backLink = link;
    o->next = nullptr;
}

// Pool objects are used again, so a pointer left behind would come to name whatever is launched
// next from the same slot.
void ReleaseReferencesTo(MovingObject* o) {
    for (Fort* f = TheFortList.first; f; f = f->next) ForgetTargetObject(f, o);
    if (MissionMachine) MissionMachine->ForgetMovingObject(o);
    for (MovingObject* p = ActiveObjects[kProjectilePool].head; p; p = p->next) {
        p->target.OnObjectLost(o);
        p->launcher.OnObjectLost(o);
    }
    ReleaseUnitNet(o);
}

template <typename T>
void CopyArray(T* to, const T* from, size_t n) {
    std::memcpy(to, from, n * sizeof(T));
}

}  // namespace

MovingObject::MovingObject(MovingObjectList* active, MovingObjectList* free) : activeList(active), freeList(free) {
    PushFront(freeList, this);
    timer.Stop();
}

MovingObject::~MovingObject() { FreeParts(); }

// Being put at the front, the object is not met by a walk of the active list already under way.
// dead is left alone; ActivateFrom clears it.
void MovingObject::Activate() {
    Unlink(this);
    PushFront(activeList, this);
    active = 1;
}

void MovingObject::RestoreFromSave(const ObjectSaveRecord& record) {
    // At the tail: a restored list keeps the order of its records, so that
    // saving again writes them in the same order.
    Unlink(this);
    PushBack(activeList, this);
    active = 1;
    UnpackObjectRecord(this, record);
    local = 1;
}

MovingObject* MovingObject::Release(int) {
    TraceCall("MovingObject::Release", this);
    // Read before the relinking, since PushFront points next into the free list and a walk of the
    // active list would carry on there.
    MovingObject* after = next;
    if (!active) return after;
    ReleaseReferencesTo(this);
    Unlink(this);
    PushFront(freeList, this);
    active = 0;
    return after;
}

void MovingObject::FreeParts() {
    delete ownedPart;
    ownedPart = nullptr;
    delete[] points;
    points = nullptr;
    pointCount = 0;
    delete[] words;
    words = nullptr;
    wordCount = 0;
    partWords[0] = partWords[1] = partWords[2] = 0;
    partWords[3] = 0;
}

void MovingObject::ForgetUnit(const FortUnit* unit) {
    target.OnUnitLost(unit);
    launcher.OnUnitLost(unit);
}

void MovingObject::DetachFromFort(Fort* fort) {
    if (!fort) return;
    if (firingFort == fort) firingFort = nullptr;
    if (launchingFort == fort) launchingFort = nullptr;
    target.OnFortLost(fort);
    launcher.OnFortLost(fort);
    // Only an object moving in this fortress's frame has coordinates to convert, and the
    // fortress's pose must still be valid here. The four points change together: one left behind
    // would make a later hit test sweep from a fortress-frame point to a world one.
    if (parentMatrix && parentMatrix == &fort->transform) {
        fort->LocalToWorld(position);
        fort->LocalToWorld(previousPosition);
        fort->LocalToWorld(lastWorldCheckPosition);
        fort->LocalToWorld(lastCheckedPosition);
        // The velocity turns with the position, or a shot would change its
        // course when its turned fortress hands it over.
        TurnToWorld(fort, velocity);
        parentMatrix = nullptr;
    }
    if (homeFort == fort) homeFort = nullptr;
}

// Takes the other object's state but keeps this one's links, pool lists and active mark, so it
// stays on the list it is on. The old buffers are freed before the source's are read, so the
// source must be a different object.
bool MovingObject::CopyFrom(const MovingObject& o) {
    worldMatrix = o.worldMatrix;
    parentMatrix = o.parentMatrix;
    CopyArray(drawingState, o.drawingState, 4);
    CopyArray(drawingBytes, o.drawingBytes, 2);
    model = o.model;
    CopyArray(modelParameters, o.modelParameters, kModelParameterCount);
    delete ownedPart;  // never shared
    ownedPart = nullptr;
    bool whole = true;
    delete[] points;
    points = nullptr;
    pointCount = 0;
    if (o.points && o.pointCount) {
        points = new (std::nothrow) float[o.pointCount][3];
        if (points) {
            CopyArray(&points[0][0], &o.points[0][0], size_t(o.pointCount) * 3);
            pointCount = o.pointCount;
        } else {
            // Copying goes on with a null buffer and a zero count, which stay in step; only the
            // result tells of the loss.
            whole = false;
        }
    }
    delete[] words;
    words = nullptr;
    wordCount = 0;
    if (o.words && o.wordCount) {
        words = new (std::nothrow) uint32_t[o.wordCount];
        if (words) {
            CopyArray(words, o.words, o.wordCount);
            wordCount = o.wordCount;
        } else {
            whole = false;
        }
    }
    shooterId = o.shooterId;
    firingFort = o.firingFort;
    launchingFort = o.launchingFort;
    homeFort = o.homeFort;
    target = o.target;
    launcher = o.launcher;
    type = o.type;
    flags = o.flags;
    hex = o.hex;
    CopyArray(velocity, o.velocity, 3);
    CopyArray(previousPosition, o.previousPosition, 3);
    CopyArray(position, o.position, 3);
    previousVerticalVelocity = o.previousVerticalVelocity;
    gravity = o.gravity;
    CopyArray(lastWorldCheckPosition, o.lastWorldCheckPosition, 3);
    worldCheck = o.worldCheck;
    fortCheck = o.fortCheck;
    pull = o.pull;
    CopyArray(lastCheckedPosition, o.lastCheckedPosition, 3);
    lastCheckTick = o.lastCheckTick;
    animationRate = o.animationRate;
    animationLow = o.animationLow;
    animationHigh = o.animationHigh;
    animationEnd = o.animationEnd;
    animationRepeats = o.animationRepeats;
    nearbyCheckCounter = o.nearbyCheckCounter;
    nearbyFortMask = o.nearbyFortMask;
    age = o.age;
    lifetime = o.lifetime;
    detonationAge = o.detonationAge;
    placed = o.placed;
    drawScale = o.drawScale;
    CopyArray(force, o.force, 2);
    amount = o.amount;
    speedSquared = o.speedSquared;
    damage = o.damage;
    dead = o.dead;
    phase = o.phase;
    countdown = o.countdown;
    local = o.local;
    networkId = o.networkId;
    timer = o.timer;
    hasNetworkRecord = o.hasNetworkRecord;
    groupFlags = o.groupFlags;
    effectType = o.effectType;
    return whole;
}

void MovingObject::AttachToHolder(Fort* fort) {
    if (!fort || !type || type->kind != kAttachedObjectKind) return;
    for (int i = 0; i < fort->attachedObjectCount; ++i)
        if (fort->attachedObjects[i] == this) return;
    if (fort->attachedObjectCount >= kFortMaxAttachedObjects) return;
    fort->attachedObjects[fort->attachedObjectCount++] = this;
}

MovingObject* ActivateMovingObject(int n) {
    if (n < 0 || n >= kMovingObjectListCount) return nullptr;
    return ActivateFrom(&FreeObjects[n]);
}

MovingObject* ActivateFrom(MovingObjectList* free) {
    MovingObject* o = free ? free->head : nullptr;
    if (!o) return nullptr;
    o->Activate();
    o->dead = 0;
    return o;
}

// Ticks run under one clock reading get times 31 ms apart: at clock 1000, tick index 2 gives 1062.
uint32_t TickTimeNow() { return TheGameClock.now + 31u * TickIndex; }

// Halving the period rather than doubling p keeps the test from overflowing at periods of 2^31 and
// above. For 100 the loop runs while p <= 50, so p goes 1, 2, 4 and on to 64.
uint32_t CheckPeriodFloor(uint32_t period) {
    if (period == 0) return 1;
    uint32_t p = 1;
    while (p <= period / 2) p <<= 1;
    return p;
}

}  // namespace velmora
