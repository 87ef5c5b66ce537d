// The fortress record: a plain record (no virtual operations) holding a
// 32 x 32 grid of hex cells, the units standing on it, its resources, its
// position and flight state, its own pool of moving objects, its script
// machine and its network sender. The pool of 16 is made at game start;
// a fortress moves from the free list onto the fortress list when it comes
// into play and back when it is reset.
#pragma once

#include <cstdint>

#include "fort/fort_ai_steering.h"
#include "fort/fort_avoidance.h"
#include "fort/fort_balance.h"
#include "fort/fort_build_order.h"
#include "fort/fort_flags.h"
#include "fort/fort_mesh_data.h"
#include "fort/fort_tick_state.h"
#include "fort/footprint_grid.h"
#include "fort/hex_geometry.h"
#include "network/fort_motion_smoothing.h"
#include "render/math/matrix4.h"
#include "unit/moving_object.h"
#include "unit/ptr_array.h"

namespace velmora {

struct FortUnit;
struct UnitGroupSet;
struct MovingObject;
struct MovingObjectList;
class ScriptVM;
class GroundQuad;
class FortReplicator;
class MenuTreeItem;
struct FortSpec;
struct FortSaveRecord;
struct WorldObject;

inline constexpr int kFortPoolSize = 16;
inline constexpr int kFortObjectPoolSize = 100;
inline constexpr int kFortUnitCapacity = 64;
inline constexpr int kFortNameSize = 33;  // 32 characters and the terminating zero
inline constexpr int kFortTimerCount = 9;
inline constexpr int kFortAlertTimer = 1;  // countdown timer 1 is the alert level
inline constexpr int kFortHistorySize = 8;
inline constexpr int kFortMaxAttachedObjects = 8;
inline constexpr float kDefaultBuildRadius = 30.12f;
inline constexpr float kFortBoundingRadius = 30.12f;
inline constexpr float kFortAppearRate = 1.0f / 30.0f;
inline constexpr float kFortPickupSpeedLimit = 10000.0f;
inline constexpr uint32_t kFortScanPeriodMs = 512;
inline constexpr uint32_t kFortScanPeriodShift = 9;
inline constexpr int kFortBuildOrderCapacity = 64;  // the limit of the save record
inline constexpr int kFortBuildOrderSize = 88;

// The head of a fortress list: its first word points at the first fortress.
struct FortList {
    struct Fort* first = nullptr;
};

// The fortresses in play (walked by the tick) and the free ones.
extern FortList TheFortList;
extern FortList TheFortFreeList;

// Shape-entry bits of a cell without a hex (partial hexes of the outline).
inline constexpr uint32_t kHexPartial = 0x200;
inline constexpr uint32_t kHexBothEdges = 0x4000;

// What lies under the cursor on the followed fortress.
struct CursorTarget {
    float point[3] = {0, 0, 0};     // in the hit fortress's frame
    int32_t cell[2] = {0, 0};
    int32_t hitResult = 0;
    struct Fort* hitFort = nullptr;
};

// What a fortress-against-fortress contact marked on this fortress.
struct FortContactState {
    float segment[2][2] = {};     // start and end point {x, z} in the fortress's frame
    int32_t unitHitPoints = 0;    // units on marked cells, each counted once
    int32_t plainHexHitPoints = 0;
    int32_t unitHexHitPoints = 0;
    int32_t plainHexCount = 0;
    int32_t unitHexCount = 0;
    int32_t total = 0;
    int32_t contactDamage = 0;    // damage to hand out
    float unitMassSum = 1.0f;
    int32_t contactTimer = 0;     // cleared whenever contact damage is handed out
};

// The fortress outline in world coordinates for this tick's collision
// tests, and the edges the last clip listed (edge i runs from point i to
// point i + 1, the last one back to point 0).
struct FortWorldOutline {
    std::vector<FortOutlinePoint> points;
    float box[4] = {};  // min x, min z, max x, max z
    uint32_t built = 0;  // cleared at the start of every tick's collision pass
    std::vector<int32_t> listed;
    // The last contact: its segment in the world {x1, z1}, {x2, z2} and the
    // normal {nx, nz}.
    float contactSegment[2][2] = {};
    float contactNormal[2] = {};
};

// The death sequence: phase 0 spins the fortress, phase 1 the blast.
struct FortDeathState {
    int32_t phase = 0;
    int32_t countdown = 0;     // ticks
    uint32_t randomBits = 0;   // bit 0 turn sense, bit 1 thrust sense
    int32_t classOffset = 0;   // the command unit's class - 8 (0..4)
    MovingObject* blast = nullptr;
};

struct Fort {
    // Construction onto the free list (the pool is made at game start).
    Fort(FortList* activeList, FortList* freeList);
    ~Fort();
    Fort(const Fort&) = delete;
    Fort& operator=(const Fort&) = delete;

    // Frees the moving-object pool, the ground quad, the unit array and the
    // footprint lists (game end, after ResetFort).
    void Release();
    // effective = requested, masked by the presence, appearing/vanishing and
    // dying rules.
    void UpdateFlags();

    // Brings this free fortress into play. 1 on success.
    int InitFortFromSpec(const FortSpec& spec, int32_t netValue1, int32_t netValue2);
    int InitFortFromSave(const FortSaveRecord& record);
    // Takes the fortress out of play, onto the free list; returns the
    // fortress that followed it on the fortress list (null after the last).
    Fort* ResetFort();

    // Hex events (every change of the grid goes through them).
    void SetFortHex(HexPos pos, int kind, int fromNetwork);
    void SetFortHexQuiet(HexPos pos, int kind);
    void HealFortHex(HexPos pos, int upgrade);
    void ScrapHexOrUnit(HexPos pos, int byAttack, int unitFlag);
    void CraterFortHex(HexPos pos, int byAttack, int unitFlag, int markLost, int pushKind, uint8_t attacker,
                       int depth);
    // The two-argument form: by attack f, no unit flag, no lost mark, no
    // push, the fortress's own id, depth 0.
    void CraterFortHex(HexPos pos, int byAttack) { CraterFortHex(pos, byAttack, 0, 0, 0, ownId, 0); }
    void EmptyFortHex(HexPos pos);
    void PushFortFromHex(HexPos pos, float strength);
    void FloodMarkHexes(HexPos pos, int mode);
    void ClearFloodMarks();
    void MarkContactHexes(int32_t value, int keepMarks);
    void ApplyContactDamage(int kind, uint8_t attacker);
    // Notes a damage by side `attacker` (the 30000 ms side-id rule).
    void NoteAttacker(uint8_t attacker);
    // Raises the alert level to at least `level`.
    void RaiseAlert(uint32_t level);

    // Where the fortress will be after `ticks` (out: x, altitude, z), from
    // its speed and turn; returns its predicted heading.
    float PredictPosition(float out[3], float ticks) const;
    // Where `ticks` of flight at `speed` (a magnitude) and `turn` a tick take
    // it along its direction of travel: straight, or along its circle's chord.
    void PredictAlongTravel(float speed, float turn, float ticks, float* px, float* pz) const;
    // The speed the AI commands, and the turn rate the held turn control
    // drives toward (0 with none held).
    float CommandedSpeed() const;
    float CommandedTurnRate() const;
    // Recomputes the top height after units are built or destroyed.
    void ComputeTopHeight();
    // A point of the fortress's frame turned into world coordinates, in place.
    void LocalToWorld(float point[3]) const;
    // The world matrix of the fortress upright (unit aiming: a unit's shots
    // leave its model's points as if the fortress stood level), and with
    // its tilt (drawing; also the view matrix). Each drops the units'
    // cached transforms.
    void GetAimTransform();
    void UpdateRenderTransform();
    void InvalidateUnitTransforms();
    Matrix4 viewMatrix = kIdentityMatrix4;

    // Moving objects of this fortress.
    void RemoveObjectsOnHex(HexPos pos, uint32_t kindMask);
    void ReleaseObjects(uint32_t kindMask);
    void RemoveObjectsByKind(uint32_t kindMask);
    MovingObject* SpawnEffectAtHex(HexPos pos, int effect);
    MovingObject* SpawnEffectInHex(HexPos pos, int effect, float height);

    // Cell access.
    HexCell& Cell(HexPos pos) { return hexGrid[pos.Index()]; }
    HexCell Cell(HexPos pos) const { return hexGrid[pos.Index()]; }
    FortUnit*& UnitAt(HexPos pos) { return occupancy[pos.Index()]; }
    bool IsHexPresent(HexPos pos) const { return pos.InGrid() && (hexGrid[pos.Index()] & kHexPresent) != 0; }
    uint32_t& AlertLevel() { return timers[kFortAlertTimer]; }
    // The command range given by the command unit's class.
    float GetCommandRange() const;

    // ---- list links ----
    Fort* next = nullptr;
    Fort** backLink = nullptr;
    FortList* activeList = nullptr;
    FortList* freeList = nullptr;

    // ---- flags and identity ----
    uint32_t requestedFlags = 0;
    uint32_t effectiveFlags = 0;
    // Selection-tree items: 0 its fort row, 1 and 2 its building lists
    // (normal and the builder's). The tree owns them; a reset detaches them.
    MenuTreeItem* attachments[3] = {};
    int32_t index = 0;
    Matrix4 transform = kIdentityMatrix4;
    int32_t textureIndex = 0;
    int32_t textureVariant = 0;

    // ---- command unit and build radius ----
    FortUnit* commandUnit = nullptr;
    int32_t commandUnitLock = 0;
    float defaultBuildRadius = kDefaultBuildRadius;
    float* buildRadiusSource = &defaultBuildRadius;
    float secondCommandValue = 0.0f;
    float* secondCommandValueSource = &secondCommandValue;

    // ---- own moving objects ----
    MovingObject** objectPool = nullptr;  // kFortObjectPoolSize entries; a failed allocation leaves a hole
    int32_t objectPoolCount = 0;
    MovingObjectList activeObjects;
    MovingObjectList freeObjects;
    MovingObject* attachedObjects[kFortMaxAttachedObjects] = {};
    int32_t attachedObjectCount = 0;

    // ---- what the player's selection tree found (its fort row writes them
    // for the radar and the HUD) ----
    uint8_t detected = 0;                                    // the fortress itself
    uint8_t objectDetected[kFortMaxAttachedObjects] = {};    // per attached object
    float nearestX = 0.0f;                                   // nearest detected point
    float nearestZ = 0.0f;
    float lastSeenX = 0.0f;                                  // where a hidden fortress was last seen
    float lastSeenZ = 0.0f;

    // ---- sides ----
    uint8_t lastAttacker = 255;
    uint8_t ownId = 255;
    uint8_t sideByte = 0;
    uint32_t lastAttackTime = 0;

    // ---- builder and unit placement ----
    uint32_t builderCommand = 0;       // 0 idle, 1 settling, 2 normal, 3 fortified, 4 crater, 5 scrap
    HexPos builderTarget{};
    int32_t builderCooldown = 0;
    float pendingCost[3] = {};         // crystal, ore, rock
    int32_t placementState = 0;        // 0 idle, 1 settling, 2 pending
    int32_t placementCooldown = 0;
    HexPos placementPos{};
    int32_t placementFacing = 0;
    const void* placementType = nullptr;
    int32_t placementFromOrder = 0;
    int32_t placementOrderIndex = -1;

    // ---- timers and positions ----
    uint32_t timers[kFortTimerCount] = {};
    float startX = 0.0f;
    float startZ = 0.0f;
    uint32_t pendingRemoval = 1;
    uint32_t countsAsKill = 0;
    int32_t destructionWord = 0;       // handed to the units a reset destroys
    float x = 0.0f;
    float z = 0.0f;
    float height = 0.0f;
    float previousX = 0.0f;
    float previousZ = 0.0f;
    float heading = 0.0f;
    float previousHeading = 0.0f;
    float travelHeading = 0.0f;        // direction of motion (the heading when still)
    uint32_t flightValuesDirty = 1;
    float appearScale = 0.0f;
    float appearRate = kFortAppearRate;
    float startHeading = 0.0f;

    // ---- motion state ----
    float velocityX = 0.0f;
    float velocityZ = 0.0f;
    float turnRate = 0.0f;
    float speed = 0.0f;
    float turnAcceleration = 0.0f;
    float baseTurnTorque = 0.0f;
    float turnDamping = 0.0f;
    float maxTurnRate = 0.0f;
    float thrustAcceleration = 0.0f;
    float thrustDeceleration = 0.0f;
    // The script's multipliers of the maximum turn rate and of the speed
    // limits (1 after initialisation), read by ComputeFlightValues.
    float turningFactors[2] = {1.0f, 1.0f};
    float motionTuning[4] = {};
    int32_t motionStateWords[3] = {};
    float pitch = 0.0f;
    float pitchRate = 0.0f;
    float roll = 0.0f;
    float rollRate = 0.0f;
    float avoidanceValues[2] = {};     // set to 100 and 30 at initialisation
    float topHeight = 0.0f;
    float pickupSpeedLimit = kFortPickupSpeedLimit;
    uint32_t team = 0;
    uint8_t controlBits[2] = {};
    uint32_t kindFlags = 0;
    // The alarm's two stamps (game ms): set together when the alarm goes off;
    // the first one counts down the alarm's ten seconds.
    int32_t alarmTimes[2] = {};
    char name[kFortNameSize] = {};
    uint32_t designValue = 0;
    float positionHistory[kFortHistorySize][2] = {};
    float headingHistory[kFortHistorySize] = {};
    int32_t historyIndex = 0;
    uint32_t parked = 0;
    uint32_t endRequested = 0;
    uint32_t groundLevel = 0;          // 1 while the fortress sits at ground level
    // The tilt a hit knocks is kept within 8 degrees of these (0 until
    // fortress motion moves them).
    float referenceTilt[2] = {};
    // How strongly resting resource objects drift towards it.
    float attraction = 1.0f;

    // ---- unit sums, balance and rating ----
    float unitHitPoints = 0.0f;
    float unitMaxHitPoints = 0.0f;
    float unitEnergy = 0.0f;
    float unitEnergyCapacity = 0.0f;
    FortBalance balance;
    float rating = 0.0f;
    float hexCost[3] = {};             // crystal, ore, rock of the hexes standing
    float repairWeights[3] = {};
    int32_t lostHexes = 0;
    int32_t lostFortifiedHexes = 0;
    int32_t selectedUnitCount = 0;
    // The repair command's count of unmarked units left waiting for repair
    // the last time marked units were taken out of the queue.
    int32_t repairFinishedCount = 0;

    // ---- build queue ----
    int32_t buildQueueEnabled = 1;
    int32_t chosenBuildOrder = -1;
    int32_t buildOrderCount = 0;
    int32_t rebuildRowCursor = 0;      // row 0..31 scanned next for lost hexes
    FortBuildOrder buildOrders[kFortBuildOrderCapacity] = {};

    uint32_t lastHexLossTime = 0;

    // ---- script ----
    ScriptVM* scriptMachine = nullptr;
    WorldObject* gateLink = nullptr;  // the world object a jump gate linked it to
    float scriptValues[5] = {};
    float weaponFactor = 1.0f;
    int32_t scriptWord = 0;
    int32_t controlTargets[3] = {};
    int32_t unitControlWord = 0;
    // Read by the fortress's target selection for its script machine.
    int32_t targetOptions = 0;
    float targetDistance = 0.0f;
    int32_t targetMode = 0;  // 0..18
    // Where the weapons of units in search mode 9 aim (world): the point a
    // command or the fortress's script gave it.
    float commandedAimPoint[3] = {};

    // ---- bounds and mass ----
    float boundingRadius = 0.0f;
    float boundingDiameterSq = 0.0f;   // (2 * radius)^2
    float boundingReach = 0.0f;        // max(radius + 10, 30)
    float boundingReach8 = 0.0f;       // 8 times the reach
    float boundingBox[4] = {};         // -r, -r, r, r
    float mass = 0.0f;
    float inverseMass = 0.0f;
    float massFactor = 0.0f;

    // ---- scans ----
    float nearestFortDistance = 10000.0f;
    float nearestStructureDistance = 10000.0f;
    int32_t scanCounters[2] = {};
    uint32_t scanPeriod = 0;
    uint32_t nextScanTime = 0;
    uint32_t scanPeriodShift = 0;

    // ---- resources ----
    float crystal = 0.0f;
    float rock = 0.0f;
    float ore = 0.0f;
    // What the fortress caught below a whole unit (crystal, ore, rock): the
    // player's gathered figures count whole units, the rest waits here for
    // the next catch. Not saved: a load forgets less than one of each.
    float caughtFraction[3] = {};
    float techLevel = 1.0f;
    uint8_t style = 0;
    // The fortress flags (FortDamageFlag bits): the one word the cheat
    // toggles switch and the fortress, unit and projectile code read.
    uint32_t damageFlags = 0;
    uint32_t damageInProgress = 0;     // cleared by every hex damage applied here
    int32_t absorbedHitCountdown = 0;  // ticks since the fortress-wide shield took a hit

    // ---- units ----
    FootprintGrid footprints;
    FortUnit* occupancy[kFortCellCount] = {};
    PtrArray* units = nullptr;         // capacity 64
    UnitGroupSet* unitGroups = nullptr;  // the energy groups, rebuilt with every unit change
    // While the tick walks the units, units destroyed meanwhile are kept
    // here and freed after the walk.
    int32_t unitWalkDepth = 0;
    FortUnit* deferredUnitFrees[kFortUnitCapacity] = {};
    int32_t deferredUnitFreeCount = 0;

    // ---- mesh ----
    void* meshBuffers[5] = {};
    FortMeshData mesh;
    FortContactState contact;
    FortWorldOutline worldOutline;
    FortDeathState death;
    FortAvoidance avoidance;
    // Set by the world's collision shapes when the ground under the
    // fortress rises above its underside; read by the avoidance steering.
    uint32_t terrainTouch = 0;
    uint32_t rebuildPending = 0;
    GroundQuad* groundQuad = nullptr;

    // ---- network ----
    uint32_t authoritative = 1;
    uint8_t lastSentControl[2] = {};
    uint32_t controlChanged = 0;
    FortReplicator* replicator = nullptr;
    uint32_t networkId = 0;
    float netRegistrationValue = 0.0f;
    uint32_t netSerial = 0;
    uint32_t netMark = 0;
    uint8_t replicationBlocks[2][16] = {};
    NetUpdateTimer netTimer;           // stopped at construction
    // A copy's smoothing of the owner's updates, the time of the last state
    // applied; on the owner, a request for full updates.
    FortMotionSmoothing netSmoothing;
    uint32_t lastAppliedStateTime = 0;
    uint32_t fullUpdateFlag = 0;

    // ---- cursor pick (the fortress the player view follows) ----
    float cursorPoint[3] = {0, 0, 0};
    int32_t hasCursorPoint = 0;
    int32_t cursorOnGround = 0;
    CursorTarget cursorTarget;
    FortUnit* pickedUnit = nullptr;
    // Units with a first status word, and those also with a second one.
    int32_t cursorUnitCounts[2] = {};
    // A fortress command waiting for its target (the selection tree sets it).
    int32_t fortCommandPending = 0;
    Fort* fortCommandTarget = nullptr;

    // ---- radar ----
    // (What the radar shows of the fortress and its attached objects are
    // the detected bytes its tree row writes, above.) Extended radar widens
    // the radar's range by half.
    uint32_t extendedRadar = 0;

    // ---- player view ----
    uint32_t buildView = 0;            // 1 while the player's view is in build view
    uint32_t attackRangeMark = 0;      // 1 while the attack camera counts it in range

    // ---- AI steering: goals and commands of the fortress-AI script ----
    FortAiSteering ai;
    // ---- tick: scans, flight values, motion rings ----
    FortTickState tick;

    // ---- grids ----
    uint32_t neighbourMask[kFortCellCount] = {};
    HexCell hexGrid[kFortCellCount] = {};
    float heightGrid[kFortCellCount] = {};
    // Shape entries of cells without a hex: partial-hex bit, edge selectors.
    uint32_t hexShape[kFortCellCount] = {};
};

// The mission's fortress spec.
struct FortSpec {
    const char* designName = nullptr;
    float x = 0.0f;
    float z = 0.0f;
    float heading = 0.0f;
    uint32_t team = 0;
    uint32_t flags = 0;
    uint8_t ownId = 255;
    const char* fortName = nullptr;  // optional
    // Optional: a design whose units the fortress carries at least (those
    // the design it is made from lacks are added: design_orders.h).
    const char* ordersDesign = nullptr;
};
// A script's fortress text that begins with this names the orders' design.
inline constexpr char kOrdersDesignMark = '+';

// Copies a name into the fortress, keeping at most 32 characters and the
// terminating zero.
void SetFortName(Fort* fort, const char* name);

// The number of fortresses on a list.
int CountForts(const FortList& list);
// Moves the first free fortress to the tail of the fortress list and
// clears its pending removal, without initialising it (for callers that
// fill the record themselves); null when none is free.
Fort* TakeFreeFort();

// The fortress routines the game loop drives (CheckFortressCollisions:
// fort_collision.h).
// Takes the fortress out of play (Fort::ResetFort); the next fortress of
// the fortress list to visit.
Fort* ResetFort(Fort* fort);
void RebuildFort(Fort* fort, int a, int b);
void CheckFortressCollisions();
struct GrowArrayHolder;
// When the holder's owner word is set: destroys and frees every moving
// object of its array.
void FreeMovingObjectPool(GrowArrayHolder* holder);
// Whether the point (in the fortress's frame, cell given) lies inside the
// partial hex the cell's shape entry describes.
bool PartialHexContains(const Fort& fort, int cellX, int cellY, const float local[3]);

}  // namespace velmora
