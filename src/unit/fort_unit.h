// A unit standing on a fortress (gun, generator, engine, command unit...):
// the record, its construction on the fortress's grids (BuildFortUnit, or
// RestoreFortUnit from a save) and its teardown (DestroyFortUnit). Both
// keep the fortress's occupancy and height grids, outline marks, unit
// array, the units' neighbour arrays and the energy groups in step.
//
// A unit object is allocated by its caller (new FortUnit) and freed by it
// after DestroyFortUnit.
#pragma once

#include <cstdint>

#include "fort/hex_geometry.h"
#include "render/instance/model_instance.h"
#include "render/math/matrix4.h"
#include "unit/moving_object.h"
#include "unit/target_ref.h"

namespace velmora {

struct CellList;
struct Fort;
struct FortUnitSaveRecord;
struct Model;
struct PtrArray;
struct UnitChannelBlock;
struct UnitType;
struct UnitValueRamp;
struct WorldObject;
class MenuTreeItem;

inline constexpr int kUnitMaxBodyCells = 40;    // the body list of a unit
inline constexpr int kUnitMaxAreaCells = 100;   // its area list
inline constexpr int kUnitNeighbourCapacity = 100;
inline constexpr int kUnitPartValueCount = 17;
inline constexpr int kUnitTargetListSize = 8;
inline constexpr int kUnitOrderExtraCount = 4;
inline constexpr int kUnitActionSlotCount = 8;
inline constexpr int kUnitSlotStateWords = 16;
inline constexpr int kUnitRampedValueCount = 19;

// Selection word bits and the in-arc mark of the flag word.
inline constexpr uint32_t kUnitSelected = 0x1;
inline constexpr uint32_t kUnitHovered = 0x2;
inline constexpr uint32_t kUnitInArc = 0x8;
// Model draw flags of the selection.
inline constexpr uint32_t kModelSelected = 0x80;
inline constexpr uint32_t kModelHovered = 0x40;

// State flag bits.
inline constexpr uint32_t kUnitStateBuilt = 0x1;
inline constexpr uint32_t kUnitStateTypeFlag = 0x2;   // the type's flag 0x2000000
inline constexpr uint32_t kUnitStateNeedsRepair = 0x4;

// How a unit's last launch at a point aimed (its launch state): at random
// ground points round it, or at a fixed point ahead of it or round it.
inline constexpr uint32_t kLaunchAtRandomPoints = 3;
inline constexpr uint32_t kLaunchAtFixedPoint = 4;

using UnitUpdateRoutine = void (*)(struct FortUnit* unit);

// A unit's energy shield as the hit tests see it (the shield action keeps
// the first four fields; the hit tests the two marks).
struct UnitShield {
    uint32_t on = 0;           // the unit shields
    float factor = 0.0f;       // energy to absorbed damage
    float bandLow = 0.0f;      // squared speeds of the objects it stops
    float bandHigh = 0.0f;
    uint32_t hit = 0;          // in the band of the object being tested
    uint32_t absorbed = 0;     // took a hit
};

struct FortUnit {
    FortUnit() = default;
    // Frees what the unit still owns (its lists and ramp record).
    ~FortUnit();
    FortUnit(const FortUnit&) = delete;
    FortUnit& operator=(const FortUnit&) = delete;

    // ---- placement and drawing ----
    float cellPosition[3] = {0, 0, 0};  // position x, height, z on the fortress, its frame
    float rotation[3] = {0, 0, 0};      // pitch, yaw, roll
    float scale[3] = {0, 0, 0};
    float modelOffset[3] = {0, 0, 0};
    float baseRotation[3] = {0, 0, 0};
    float baseOffset[3] = {0, 0, 0};
    Matrix4 localMatrix = kIdentityMatrix4;
    const Matrix4* fortMatrix = nullptr;
    uint8_t damageState = 0;
    uint8_t previousDamageState = 0;
    Model* model = nullptr;
    float partValues[kUnitPartValueCount] = {};
    MenuTreeItem* treeNode = nullptr;
    uint32_t underConstruction = 0;
    uint32_t complete = 0;
    float constructionProgress = 0.0f;
    uint32_t unitFlags = 0;
    // The most recent targets, entry 0 the one the player or a script gave.
    void* targetList[kUnitTargetListSize] = {};
    uint32_t energyGroupIndex = 0;

    // ---- action slots ----
    UnitUpdateRoutine actionUpdate[kUnitActionSlotCount] = {};
    uint32_t* actionState = nullptr;
    uint32_t slotStates[kUnitActionSlotCount][kUnitSlotStateWords] = {};
    int32_t actionSlot = 0;

    // ---- destroy options (1 at construction) and the removal request ----
    uint32_t lossFlag = 1;
    uint32_t craterFlag = 1;
    uint32_t rebuildFlag = 1;
    uint32_t refundFlag = 1;
    float blastDamage = 0.0f;
    uint32_t removalRequested = 0;

    Fort* fort = nullptr;    // the fortress it stands on
    Fort* owner = nullptr;   // the fortress that owns it
    // Fortresses the unit's routines remember (clear at construction); each
    // goes back to null when its fortress goes.
    Fort* fortRefs[4] = {};
    uint8_t lastAttacker = 255;
    uint8_t ownerSlot = 255;
    uint32_t lastAttackTime = 0;
    uint32_t attackWords[4] = {};
    TargetRef primaryTarget;    // what the unit aims at
    TargetRef secondaryTarget;  // given by the builder
    uint32_t stateFlags = 0;
    uint32_t firstHitTime = 0;
    uint32_t transformValid = 0;
    Matrix4 baseMatrix = kIdentityMatrix4;
    // The cached transform of UpdateWorldTransform: the unit placed in the
    // world by its fortress, that seen through the camera and projection,
    // the screen point of its model offset, and whether all of it is
    // current. Moving the unit or rebuilding its fortress's matrix clears
    // both flags.
    Matrix4 placedMatrix = kIdentityMatrix4;
    Matrix4 viewedMatrix = kIdentityMatrix4;
    int32_t screenPoint[3] = {};
    uint32_t fullTransformValid = 0;
    float absorbedDamage = 0.0f;
    uint32_t orderExtras[kUnitOrderExtraCount] = {};
    // The auto-target setting: what the unit looks for by itself (0
    // nothing, 8 ground objects, 9 its fortress's commanded point), as the
    // jewels, scripts and rebuild orders give it; launches leave it alone.
    uint32_t targetSearchMode = 0;
    // The launch state of its last launch at a point (kLaunchAt..., 0 none
    // yet): the aim state of the shots such launches make.
    uint32_t launchState = 0;
    uint32_t orderWord = 0;
    uint32_t fromMaintainedOrder = 0;  // built from an order that had a tree entry

    CellList* body = nullptr;
    CellList* area = nullptr;
    PtrArray* neighbours = nullptr;
    PtrArray* energyGroup = nullptr;
    const UnitType* type = nullptr;
    float hitPoints = 0.0f;
    float inverseMaxHitPoints = 0.0f;
    // The 19 values the ramp record drives (healthy at construction), in
    // the order of their type words, and the inverses some of them keep.
    float rampedValues[kUnitRampedValueCount] = {};
    float rampedInverses[kUnitRampedValueCount] = {};
    float energyLevel = 0.0f;
    uint32_t energyPriority = 5;
    float constructionValue = 0.0f;
    float facing = 0.0f;          // the facing's angle
    uint32_t facingIndex = 0;     // 0..5
    HexPos at{};                  // the anchor hex
    int32_t typeIndex = -1;
    UnitValueRamp* ramp = nullptr;
    uint32_t local = 1;
    uint32_t netId = 0;
    NetUpdateTimer netTimer;
    // The replication channels (network games only) and the last state
    // sent with its length and the count of sends, so that an unchanged
    // state is repeated only on every other send.
    UnitChannelBlock* channels = nullptr;
    uint8_t lastSentState[96] = {};
    uint32_t lastSentLength = 0;
    uint32_t sendCounter = 0;

    // ---- interface and fortress bookkeeping ----
    uint32_t selection = 0;
    uint32_t flags = 0;
    uint32_t contactCounter = 0;  // contact marking: 0 until counted
    uint32_t destroyed = 0;       // 1 once torn down
    // What the scene draws of the unit: rewritten from the placement
    // fields above each time the fortress is drawn.
    ModelInstance drawInstance;
    uint32_t removed = 0;         // taken off by the fortress builder's budget
    int32_t index = 0;            // its slot in the fortress's unit array, numbered by scripts

    // ---- what scripts read and set beyond the fields above ----
    // (energy level, under construction and the word after it, the action
    // slot, its state pointer and blocks are the fields above.)
    float energyCapacity = 0.0f;     // the ramped capacity
    uint32_t stateWord = 0;          // 0x4 switched off, 0x20 a script state bit
    int32_t energyDistribution = 0;
    // The second unit control word: kept for scripts, read by nothing
    // else. (The first is the auto-target setting, targetSearchMode.)
    int32_t controlWord2 = 0;
    float unitValues[4] = {};
    // Weapon charge (the charge counter: +1 a tick, a shot takes the reload
    // time) and what one shot takes.
    float weaponCharge = 0.0f;
    float chargePerShot = 0.0f;
    float shotEnergyThreshold = 0.0f;
    uint8_t damageSource = 255;
    UnitShield shield;

    // ---- 3D-view selection and markers ----
    uint32_t modelFlags = 0;         // the model instance's draw flags: 0x80 selected, 0x40 hovered
    // For the followed fortress's cursor point, written each frame: the unit
    // takes part (selected or hovered, with a reach), and it can fire at
    // the point (in its arc); the cursor's unit counts read them.
    int32_t statusWords[2] = {};
    int32_t blinkCounter = 0;        // > 0 while its link marker blinks, -1 once done
    uint32_t markerWord = 0;
    uint32_t linkPlaced = 0;         // its link beam has been placed
    uint8_t flagsByte = 0;           // bit 1: the range arc is drawn
    float cappedValue = 0.0f;        // limited by its type while a fortress reset is pending

    // Marked for removal with (loss, crater, rebuild); the refund option is
    // left as it is.
    void RequestRemoval(int loss, int crater, int rebuild);
    // The unit blows itself up (by its own action, or by the player's
    // DESTROY): marked for removal as a loss that craters its hexes, with
    // `blast` spread round them, no rebuild order and no refund. The
    // fortress's next tick takes it off as it takes off a unit shot down.
    void RequestBlowUp(float blast);

    // ---- targets and aiming ----
    // A unit, fortress or moving object goes: the list drops it, and the
    // references degrade to what stays valid (a point on the fortress, a
    // world point).
    void ForgetTarget(const FortUnit* lost);
    void OnTargetFortLost(const Fort* lost);
    void OnTargetObjectLost(const MovingObject* lost);
    // One shot at the primary target from launch point `point`, moved
    // sideways by the offset (in hexes); facingIndex turns a fixed-point
    // weapon. The shot, or null.
    MovingObject* FireWeapon(int point, float sideOffset, int facingIndex);
    // One shot at a random ground point between near and far, turned
    // between the two angles from the unit's facing.
    MovingObject* FireAtRandomPoint(int point, float nearDistance, float farDistance, float turnFrom, float turnTo);
    // Keeps an aim point (world) between the near and far limits from the
    // origin and within the weapon's arc.
    void ClampAimPoint(float point[3], const float origin[3], float angle) const;
    // The launch error of its shots: 1 - its accuracy (capped at 0.2 on a
    // fortress with the steady-aim kind flag).
    float LaunchError() const;
    // Notes a damage by side `attacker` (the 30000 ms side-id rule).
    void NoteAttacker(uint8_t attacker);
    // Recomputes the array of the other units that touch this one.
    void RebuildNeighbours();
    // One tick of the unit: growth, countdowns, smoke, charge, energy
    // intake, the action slots, the stepped part and upkeep (unit_update).
    // On a copy of a unit simulated elsewhere (local 0) the same step runs
    // and its routines read their channels instead of deciding.
    void Update();
    // The room for energy on the charge and demand channels this tick; with
    // nominal set, the charge or demand rate itself.
    float EnergyIntake(int nominal) const;
    float EnergyDemand(int nominal) const;
    // A hit: alerts, attacker notes, damage state and ramps; the hit points
    // left (0 when the unit is destroyed).
    float TakeDamage(float damage, uint8_t attacker);
    // Heals the type's repair rate times `factor`, paid from the Fort's
    // resources when `pay` is set (refused when it cannot be paid); the hit
    // points after.
    float Repair(float factor, int pay);
    // The reload and energy bookkeeping after a shot.
    void OnShotFired();
    // The strength value (1.2 times under the Fort's kind flag bit 20).
    float GetStrength() const;
    // Turns the turret part one step toward a point seen from `origin`;
    // the aim error left, or 100 when the point lies outside the unit's
    // ring (or the reach factor is not positive).
    float TurnTowards(const float target[3], const float origin[3], float reachFactor);
    // Picks a new target unit (or object) every 30 ticks by the search mode.
    void AcquireTarget();
    // A new auto-target setting (the search mode, 0..8 from the jewels,
    // any word from scripts): the current target unit is let go, so that
    // the unit engages by the new setting (with 0, nothing of its own).
    void SetAutoTarget(uint32_t mode);
    // Brings the cached transform up to date: the placed and viewed
    // matrices (when transformValid is clear) and the screen point.
    void UpdateWorldTransform();
    // The cache is stale (the unit or its fortress moved).
    void InvalidateTransform() { transformValid = fullTransformValid = 0; }
    // A point of the unit's model in world space (point 9: where smoke
    // rises; a weapon's launch points): the estimate from the unit's
    // position and its weapon's launch offset (unit_aiming).
    void GetWorldPoint(int point, float out[3]) const;
    // The unit's rectangle on the screen for the tree's marks and picking
    // (unit_screen_rect): only for a unit on the followed fortress or one
    // within the view distance of it. 1 with rect and size filled; 0 when
    // the unit is out of reach or behind the eye.
    int32_t UpdateScreenRect(int32_t rect[4], int32_t* size);

    // ---- energy and damage bookkeeping (unit_update) ----
    uint32_t smokePuffs = 0;
    uint32_t smokeCountdown = 0;
    // Ticks left of the two disables; the first also blocks energy flow.
    uint32_t disableCountdowns[2] = {};
    // Bit 0: action idle (generation cut to 1 %); bit 2: the update stops
    // after the charge counter while slot 7 is idle.
    uint32_t actionFlags = 0;
    float chargeIntake = 0.0f;  // energy given this tick on the charge channel
    float demandIntake = 0.0f;  // and on the demand channel
    uint16_t fireLatch = 0;
    // Bit 0: the slow mode of the signal effects; bit 1: a resource drain
    // runs.
    uint32_t effectFlags = 0;
    // ---- turret control ----
    FortUnit* currentTargetUnit = nullptr;
    // A hostile structure of the fortress's scan that an object-hunting
    // weapon engages.
    WorldObject* currentTargetObject = nullptr;
    uint32_t searchCountdown = 0;
    float aimError = 0.0f;
    // The turret's aim away from the unit's facing (radians), from its
    // part value as TurnTowards last set it.
    float turretTurn = 0.0f;
    uint32_t fireReady = 0;
    int32_t shotKind = 0;  // 1 a unit, 2 an object, 3 the commanded point, 4/5 player-directed
    // ---- the grapple ----
    Fort* hookedFort = nullptr;  // the fortress it holds (dropped when that fortress is reset)
    float hookPoint[3] = {};     // where the hook struck, world
    float grappleDone = 0.0f;    // 1.0 once the hooked fortress is drawn in and held
};

// The ramped values by their index in rampedValues (the order of their
// type words). The capacity is kept in energyCapacity (scripts read it);
// rampedValues[kRampEnergyCapacity] is not used.
enum RampedValueIndex : int {
    kRampEnergyCapacity = 0,
    kRampChargeRate = 1,
    kRampDemandRate = 2,
    kRampGeneration = 3,
    kRampOutputLimit = 4,
    kRampUpkeep = 6,
    kRampReloadTime = 7,
    kRampEnergyPerShot = 8,
    kRampFiringRange = 14,
    kRampStrength = 15,
    kRampAccuracy = 16,
    kRampCommandRange = 17,
};

// The damage state from the hit points (local units only): 0, or for a
// finished unit 1 at or below 50 %, 2 at 25 %, 3 at 10 % of the maximum.
void UpdateUnitDamageState(FortUnit* unit);

// The unit's 8-entry most-recent target list.
namespace TargetList {
// Removes the entry; later entries move up.
void Remove(FortUnit* unit, const void* entry);
// Pushes the entry at the front; the last entry drops.
void PushFront(FortUnit* unit, void* entry);
}  // namespace TargetList

// Constructs a new unit onto the fortress (grow 1 from every normal caller;
// target: the secondary target, or null). 1 on success; 0, touching no
// grid, when the fortress already has 64 units, the facing is outside
// 0..5, the type's body footprint outside 0..153, or the anchor outside
// the grid.
int BuildFortUnit(FortUnit* unit, Fort* fort, Fort* owner, const HexPos* at, int facing, const UnitType* type,
                  int grow, const TargetRef* target);
// When a new unit's fortress recomputes what depends on all its units (its
// top height and its unit groups): at once, or once by SettleFortUnits
// after a load has restored the fortress's last unit (the same end state;
// nothing in a unit's restore reads them).
enum class UnitSettling { kNow, kDeferred };
// Constructs a unit from its save record onto a fortress being loaded;
// the same refusals as BuildFortUnit.
int RestoreFortUnit(FortUnit* unit, Fort* fort, const FortUnitSaveRecord& record,
                    UnitSettling settling = UnitSettling::kNow);
// The fortress's top height and unit groups from all its units.
void SettleFortUnits(Fort* fort);
// Tears the unit down: out of the unit array, the grids, the groups and
// every reference; a loss is booked. Does not free the object.
// With kDeferred (a fortress losing all its units quietly, no loss booked)
// the fortress's top height and groups wait for SettleFortUnits.
void DestroyFortUnit(FortUnit* unit, UnitSettling settling = UnitSettling::kNow);

// Whether a unit type is a command unit (classes 8..12).
bool IsCommandUnitType(const UnitType* type);

// Destroys a unit at once and frees it: at once, or, while the fortress's
// unit walk runs, after the walk (the running unit is never freed inside).
void DiscardFortUnit(FortUnit* unit, UnitSettling settling = UnitSettling::kNow);
// The fortress's per-tick walk over its units: while it runs, discarded
// units are kept until EndFortUnitWalk frees them.
void BeginFortUnitWalk(Fort* fort);
void EndFortUnitWalk(Fort* fort);

// A unit's world position: its cell centre turned by the fortress heading
// and moved to the fortress position.
void FortUnitWorldPosition(const FortUnit* unit, float* x, float* z);

// The local and base matrices from position, offsets, rotations and scale.
void ComposeUnitMatrices(FortUnit* unit);

// The angle of facing 0..5 (the turn of one footprint step each).
float UnitFacingAngle(int facing);

}  // namespace velmora
