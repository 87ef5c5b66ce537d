// Moving objects: every projectile, effect, debris piece and resource object
// in flight. They live in fixed pools made at game start (the three global
// pools here, and each fortress's own pool of 100); each object sits on
// exactly one of its pool's two intrusive lists, active or free.
//
// Each tick an object moves by its type's motion kind, ends its life by
// its lifetime, and (projectiles and resource objects) hits fortresses and
// the world; the routines report their calls to the call trace.
#pragma once

#include <cstdint>

#include "fort/hex_geometry.h"
#include "network/net_update_timer.h"
#include "platform/base/game_random.h"
#include "render/instance/model_instance.h"
#include "render/math/matrix4.h"
#include "unit/target_ref.h"

namespace velmora {

struct Fort;
struct Model;
struct MovingObject;
struct ProjType;
class WorldStructure;

// The group bits handed to the world at a fortress reset, and all of them.
inline constexpr uint32_t kObjectGroupsHandedOver = 0xFF00;
inline constexpr uint32_t kObjectGroupsAll = 0x0FFFFFFF;
// The ProjType kind of objects a fortress lists as attached to it.
inline constexpr int kAttachedObjectKind = 60;
inline constexpr int kModelParameterCount = 17;

// A fortress whose kind flag asks for long shots launches them with their
// type's lifetime times this; the longest lifetime an object can have
// follows from the type's 16-bit lifetime.
inline constexpr float kLongShotLifetimeFactor = 1.2f;
inline constexpr int32_t kLongestObjectLifetime = int32_t(float(INT16_MAX) * kLongShotLifetimeFactor);
inline constexpr int32_t kShortestObjectLifetime = int32_t(float(INT16_MIN) * kLongShotLifetimeFactor);

// Object flag bits (copied from the ProjType's object flags at launch).
enum MovingObjectFlag : uint32_t {
    kObjectCollides = 0x1,
    kObjectDamagesOwnUnits = 0x2,
    kObjectCratersOwnHexes = 0x4,
    kObjectOwnShieldsAbsorb = 0x8,
    kObjectDamagesOtherUnits = 0x10,
    kObjectCratersOtherHexes = 0x20,
    kObjectOtherShieldsAbsorb = 0x40,  // and a fortress-wide shield stops it
    kObjectMayHitOwnFort = 0x200,
    kObjectOwnShieldCheck = 0x400,
    kObjectFortChecks = 0x1000,
    kObjectOtherShieldCheck = 0x2000,
    kObjectWorldChecks = 0x4000,
    kObjectKnocks = 0x8000,            // a hit of 200 or more tilts the fortress
    kObjectExpiryEffect = 0x2000000,
    kObjectDiesAtLifetime = 0x4000000,
};
// The flag word of an object at rest on the ground.
inline constexpr uint32_t kObjectRestingFlags = 0x07FFF377u;

// A list head: the first object, null when empty.
struct MovingObjectList {
    MovingObject* head = nullptr;
};

// The global pools, by list index.
enum MovingObjectPoolIndex : int {
    kProjectilePool = 0,  // 200 world projectiles
    kResourcePool = 1,    // 100 resource objects
    kEffectPool = 2,      // 100 visual effects
};
inline constexpr int kMovingObjectListCount = 3;
// The three active lists and their free lists.
extern MovingObjectList ActiveObjects[kMovingObjectListCount];
extern MovingObjectList FreeObjects[kMovingObjectListCount];
// Objects processed in the current tick's moving-object step.
extern int32_t ProcessedObjectCount;

// A periodic check: period in ms (a power of two), next due time, log2.
struct CheckSchedule {
    uint32_t period = 0;
    uint32_t next = 0;
    uint32_t shift = 0;
};

// The object's owned part (renderer state with a virtual destructor).
class MovingObjectPart {
public:
    virtual ~MovingObjectPart() = default;
};

// The saved state of an object (what a save game keeps of it).
struct ObjectSaveRecord;

struct MovingObject {
    // Constructs a pooled object at the head of the free list.
    MovingObject(MovingObjectList* activeList, MovingObjectList* freeList);
    ~MovingObject();
    MovingObject(const MovingObject&) = delete;
    MovingObject& operator=(const MovingObject&) = delete;

    // One tick: motion (local objects simulate, remote ones take their
    // received state), then the end-of-life rules and the animated
    // parameter, then the hits on fortresses and the world.
    void Update();
    void UpdateLifetime();
    void CollideWithForts();

    // The motion of a local object by its type's motion kind.
    void Simulate();
    // Launches count children of ProjType row `typeIndex` round this object.
    void SpawnFragmentRing(int count, int typeIndex, float radius, float addedVerticalSpeed, float addedGravity);
    // Aims at a point of the fortress's frame where the fortress will be;
    // sets the horizontal velocity and returns the flight time in ticks.
    float PredictIntercept(Fort* fort, const float point[3]);
    // Chooses the target hex by the type's target choice.
    void ChooseTargetHex();
    // The nearest fortress hostile to the firing fortress within the type's
    // target reach; null when none.
    Fort* NearestHostileFort();
    // One step of the animated parameter by the type's animation mode.
    void AnimateParameter();
    // value += rate, then at the bound: 0 clamp, 1 wrap, 2 bounce, 3
    // reflect; 1 when the bound was passed.
    int StepParameter(int slot, float low, float high, int wrapMode);

    // Fortress hit resolvers over a mask of candidate fortresses (bit =
    // fortress index): 0 nothing, 1 a hit, 2 collected, 3/4 absorbed.
    int HitFortShield(uint32_t mask);
    int HitFortDeckPlane(uint32_t mask);
    int HitFortHexes(uint32_t mask);
    int HitFortOutline(uint32_t mask);
    // The world shapes and the ground, on the world-check schedule.
    void CollideWithWorld();
    // Debris thrown from a point by the row (from the effect pool), and a
    // resource object of the amount (from the resource pool); null when the
    // pool is empty.
    static MovingObject* SpawnExplosionDebris(int typeIndex, float x, float y, float z, int row,
                                              const Matrix4* matrix);
    static MovingObject* LaunchResourceObject(int typeIndex, float x, float y, float z, float amount, int row,
                                              const Matrix4* matrix);

    // The world matrix the object is drawn with: a placed beam (ProjType
    // kind 26) points its second row along its flight, anything else (and
    // a beam's first draw) stands upright at its position, at its draw
    // scale, and is marked placed.
    void UpdateDrawMatrix();
    // Whether UpdateDrawMatrix turns the matrix it has (a placed beam)
    // rather than making it afresh.
    bool TurnsDrawMatrix() const;

    // What a fortress hit sets off, and the special effect of the type.
    void ImpactEffects(int result);
    void ApplyKindEffect();

    // Off the list it is on, to the front of its active list.
    void Activate();
    // Onto the tail of its active list, then the saved state; local.
    void RestoreFromSave(const ObjectSaveRecord& record);
    // Drops every reference to the object and returns it to its free list;
    // the object that followed it on its active list (for list walks).
    MovingObject* Release(int flag = 0);
    // Deletes the owned part and frees both buffers (end of a game).
    void FreeParts();
    // Target and launcher records naming the unit become points on its fortress.
    void ForgetUnit(const FortUnit* unit);
    // Drops every reference to the fortress; an object moving in its frame
    // continues in world coordinates.
    void DetachFromFort(Fort* fort);
    // Makes this object a copy of another (of another pool); the owned part
    // is not shared, the buffers are duplicated. False when a buffer could
    // not be duplicated (the copy then has none).
    bool CopyFrom(const MovingObject& other);
    // For an object of kind 60: listed on the fortress (at most 8, once).
    void AttachToHolder(Fort* fort);

    // Fills the object from its type at a position (every launch).
    void Init(const ProjType* type, const float position[3]);

    // The launch operations: each takes the first object of `freeList`
    // (null when the list is empty: nothing is launched).
    static MovingObject* Launch(MovingObjectList* freeList, const ProjType* type, const float position[3],
                                Fort* fort, uint32_t netId);
    static MovingObject* LaunchFromStructure(MovingObjectList* freeList, const ProjType* type,
                                             const float position[3], WorldStructure* structure,
                                             uint8_t structureCode);
    static MovingObject* LaunchFromFort(MovingObjectList* freeList, const ProjType* type, Fort* fort,
                                        const float position[3]);
    static MovingObject* LaunchFromUnit(MovingObjectList* freeList, const ProjType* type, FortUnit* unit,
                                        const float position[3]);
    static MovingObject* LaunchChild(MovingObjectList* freeList, const ProjType* type, const MovingObject* parent,
                                     const float position[3]);
    static MovingObject* LaunchWithVelocity(MovingObjectList* freeList, const ProjType* type,
                                            const float position[3], const float velocity[3]);

    // The ProjType group flags the release operations select on.
    uint32_t GroupFlags() const { return groupFlags; }

    MovingObject* next = nullptr;
    MovingObject** backLink = nullptr;
    MovingObjectList* activeList = nullptr;
    MovingObjectList* freeList = nullptr;
    Matrix4 worldMatrix = kIdentityMatrix4;
    const Matrix4* parentMatrix = nullptr;
    uint32_t drawingState[4] = {};
    uint8_t drawingBytes[2] = {};
    Model* model = nullptr;
    float modelParameters[kModelParameterCount] = {};
    // What the render lists draw of the object: rewritten from the fields
    // above each time it is drawn.
    ModelInstance drawInstance;
    MovingObjectPart* ownedPart = nullptr;
    uint32_t partWords[4] = {0, 0, 0, 0xFFFFFFFFu};
    float (*points)[3] = nullptr;
    uint32_t pointCount = 0;
    uint32_t* words = nullptr;
    uint32_t wordCount = 0;
    uint8_t shooterId = 255;
    Fort* firingFort = nullptr;
    Fort* launchingFort = nullptr;
    Fort* homeFort = nullptr;
    TargetRef target;
    TargetRef launcher;
    const ProjType* type = nullptr;
    uint32_t flags = 0;
    HexPos hex{};
    float velocity[3] = {0, 0, 0};
    float previousPosition[3] = {0, 0, 0};
    float position[3] = {0, 0, 0};
    float previousVerticalVelocity = 0.0f;
    float gravity = 0.0f;
    int32_t nearbyCheckCounter = 0;
    uint32_t nearbyFortMask = 0;
    float animationRate = 0.0f;
    float animationLow = 0.0f;
    float animationHigh = 0.0f;
    float animationEnd = 0.0f;
    uint32_t animationRepeats = 0;
    int32_t age = 0;
    int32_t lifetime = 0;
    float detonationAge = 0.0f;
    uint32_t placed = 0;
    float force[2] = {0, 0};
    float amount = 0.0f;
    float speedSquared = 0.0f;
    float damage = 0.0f;
    uint32_t dead = 1;
    int32_t poolIndex = 0;
    int32_t phase = 0;
    float countdown = 0.0f;
    float lastWorldCheckPosition[3] = {0, 0, 0};
    CheckSchedule worldCheck;
    float lastCheckedPosition[3] = {0, 0, 0};
    CheckSchedule fortCheck;
    uint32_t lastCheckTick = 0;
    CheckSchedule pull;
    uint32_t local = 0;
    uint32_t networkId = 0;   // the object's NetId in a network game
    NetUpdateTimer timer;     // schedule of its state messages
    uint8_t hasNetworkRecord = 0;

    // Bookkeeping of this program: the group flags of the type (or of a
    // fortress effect), the type's row, and whether the object is active.
    uint32_t groupFlags = 0;
    int32_t effectType = 0;
    uint8_t active = 0;
    // The size the object is drawn at (1 from every launch; a fortress's
    // death blast shrinks it in its last steps).
    float drawScale = 1.0f;
};

// Takes the first free object of global list n to its active list, alive
// (dead 0) but otherwise as it was; null when none is free. (Fortress
// effects and tests; launches go through the launch operations.)
MovingObject* ActivateMovingObject(int n);
// The same for any free list (a fortress's own pool); null when empty.
MovingObject* ActivateFrom(MovingObjectList* freeList);

// "now" within a tick: game-clock ms + 31 x the tick index.
uint32_t TickTimeNow();
// The tick number hit tests compare with: tick counter + tick index.
uint32_t CheckTickNow();
// Whether a schedule is due now; a due schedule advances by one period, or
// to the first period boundary after now when it lags by more than one
// (a period of 0 is due every tick).
bool ScheduleDue(CheckSchedule* schedule, uint32_t now);
// Which fortress resolvers a path from height lastY to y runs, by its
// height bands against the highest top (above the base), the base and the
// floor: 0 none, 1 hex walk, 2 hex walk then deck plane, 3 deck plane then
// hex walk, 4 outline.
enum FortResolverListKind : int { kResolveNone, kResolveHexes, kResolveHexesThenPlane, kResolvePlaneThenHexes,
                                  kResolveOutline };
int FortResolverList(float lastY, float y, float highestTop);
// Where a fortress will be t ticks ahead: a steering fortress on its
// current course and turn (or its commanded speed without turn), any other
// where it is.
void PredictFortPose(const Fort* fort, float t, float* x, float* z, float* heading);
// A point of a fortress's frame at the pose (x, z, heading), in the world.
void FortPointToWorld(float fx, float fz, float heading, const float point[3], float* wx, float* wz);
// The model of a ProjType kind (loaded on first use); null outside the table.
Model* ModelForProjKind(int kind);
// The ProjType group bits of a resource object.
inline constexpr uint32_t kResourceGroupBits = 0xF0000;
// The largest power of two not above the period, at least 1.
uint32_t CheckPeriodFloor(uint32_t period);

}  // namespace velmora
