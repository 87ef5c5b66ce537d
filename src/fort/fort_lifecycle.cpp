// Construction, initialisation and reset of a fortress of the pool.
#include <algorithm>
#include <iterator>
#include <cstring>
#include <new>

#include "fort/fort.h"
#include "fort/fort_balance.h"
#include "fort/fort_file.h"
#include "fort/fort_mesh.h"
#include "fort/fort_lists.h"
#include "fort/fort_targets.h"
#include "fort/hex_neighbours.h"
#include "frontend/front_end_state.h"
#include "game/unit_data.h"
#include "game/game_session_state.h"
#include "game/player_view.h"
#include "gameui/menu_tree.h"
#include "network/fort_replicator.h"
#include "platform/base/game_random.h"
#include "fort/fort_ground_shadow.h"
#include "fort/fort_record.h"
#include "script/script_vm.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"
#include "unit/unit_groups.h"
#include "world/jump_gate.h"

namespace velmora {

namespace {

constexpr char kDefaultFortName[] = "No Name";

void SetBoundingValues(Fort* fort, float radius) {
    fort->boundingRadius = radius;
    fort->boundingDiameterSq = (2.0f * radius) * (2.0f * radius);
    fort->boundingReach = std::max(radius + 10.0f, 30.0f);
    fort->boundingReach8 = 8.0f * fort->boundingReach;
    fort->boundingBox[0] = -radius;
    fort->boundingBox[1] = -radius;
    fort->boundingBox[2] = radius;
    fort->boundingBox[3] = radius;
}

void PointCommandSources(Fort* fort) {
    fort->buildRadiusSource = &fort->defaultBuildRadius;
    fort->secondCommandValueSource = &fort->secondCommandValue;
    fort->commandUnit = nullptr;
}

void ClearReplicationBlocks(Fort* fort) { std::memset(fort->replicationBlocks, 0, sizeof fort->replicationBlocks); }

}  // namespace

void SetFortName(Fort* fort, const char* name) {
    if (!fort) return;
    if (!name) name = "";
    std::strncpy(fort->name, name, kFortNameSize - 1);
    fort->name[kFortNameSize - 1] = '\0';
}

Fort::Fort(FortList* active, FortList* free) : activeList(active), freeList(free) {
    LinkFortAtHead(this, freeList);
    scanPeriod = nextScanTime = scanPeriodShift = 0;
    footprints.ownerFlag = 1;
    footprints.Create();
    units = PtrArray::Create(kFortUnitCapacity);
    netTimer.Stop();
    ClearReplicationBlocks(this);
    transform = kIdentityMatrix4;
    objectPool = new (std::nothrow) MovingObject*[kFortObjectPoolSize]();
    if (objectPool) {
        // A failed allocation leaves a hole; the count still reaches 100.
        for (int i = 0; i < kFortObjectPoolSize; ++i) {
            MovingObject* object = new (std::nothrow) MovingObject(&activeObjects, &freeObjects);
            if (object) object->poolIndex = i;
            objectPool[i] = object;
        }
        objectPoolCount = kFortObjectPoolSize;
    }
    pendingRemoval = 1;
    SetFortName(this, kDefaultFortName);
    scriptMachine = nullptr;
    groundQuad = nullptr;
    FreeFortMesh(this);
}

Fort::~Fort() {
    Release();
    delete scriptMachine;
    // The tree owns the items: they let go of the fortress and leave it.
    for (MenuTreeItem*& item : attachments) {
        RemoveFromMenuTree(item);
        item = nullptr;
    }
}

void Fort::Release() {
    if (objectPool) {
        for (int i = 0; i < objectPoolCount; ++i) delete objectPool[i];
        delete[] objectPool;
        objectPool = nullptr;
        objectPoolCount = 0;
    }
    activeObjects.head = nullptr;
    freeObjects.head = nullptr;
    TheFortShadowCalls().destroy(groundQuad);
    if (units) {
        // Units still standing here belong to the fortress.
        for (int i = 0; i < units->count; ++i) {
            FortUnit* unit = static_cast<FortUnit*>(units->data[i]);
            if (unit->treeNode) RemoveFromMenuTree(unit->treeNode);
            unit->treeNode = nullptr;
            for (int c = 0; c < kFortCellCount; ++c)
                if (occupancy[c] == unit) occupancy[c] = nullptr;
            delete unit;
        }
        PtrArray::Destroy(units);
        FreeUnitGroups(this);
        units = nullptr;
    }
    footprints.Destroy();
}

void Fort::UpdateFlags() {
    uint32_t effective = requestedFlags;
    if (!(requestedFlags & kFortPresent)) effective &= kFortAbsentKeepMask;
    if (requestedFlags & (kFortVanishing | kFortAppearing)) effective &= kFortTransitionKeepMask;
    if (requestedFlags & kFortDying) effective &= ~kFortDyingClearMask;
    effectiveFlags = effective;
}

int Fort::InitFortFromSpec(const FortSpec& spec, int32_t netValue1, int32_t netValue2) {
    // 1. Network identity.
    RegisterFortNet(this, netValue1, netValue2);
    uint32_t netReference = 0;
    MakeFortNetRef(this, &netReference);
    // 2. Onto the fortress list.
    UnlinkFort(this);
    LinkFortAtHead(this, activeList);
    // 3.
    pendingRemoval = 0;
    countsAsKill = 1;
    for (MenuTreeItem*& item : attachments) item = nullptr;
    appearScale = 1.0f;
    appearRate = kFortAppearRate;
    damageFlags = 0;
    // 4. Grids.
    std::memset(neighbourMask, 0, sizeof neighbourMask);
    std::memset(hexGrid, 0, sizeof hexGrid);
    std::memset(heightGrid, 0, sizeof heightGrid);
    std::memset(occupancy, 0, sizeof occupancy);
    // 5. Command values and the AI machine.
    PointCommandSources(this);
    delete scriptMachine;
    scriptMachine = new (std::nothrow) ScriptVM(this);
    // 6. Scans spread over time.
    nearestFortDistance = 10000.0f;
    nearestStructureDistance = 10000.0f;
    scanCounters[0] = scanCounters[1] = 0;
    scanPeriod = kFortScanPeriodMs;
    scanPeriodShift = kFortScanPeriodShift;
    nextScanTime = 1024u - uint32_t(GameRand() & 511);
    // 7. Motion, control and script control.
    tick = FortTickState{};
    avoidance = FortAvoidance{};  // no dodge carried over from the pool's last use
    velocityX = velocityZ = turnRate = speed = 0.0f;
    pitch = pitchRate = roll = rollRate = 0.0f;
    controlBits[0] = controlBits[1] = 0;
    std::fill(std::begin(controlTargets), std::end(controlTargets), 0);
    unitControlWord = 0;
    // The values scripts tune the motion and weapons with.
    turningFactors[0] = turningFactors[1] = 1.0f;
    motionTuning[0] = 1.0f;
    motionTuning[1] = motionTuning[2] = motionTuning[3] = 0.25f;
    std::fill(std::begin(motionStateWords), std::end(motionStateWords), 0);
    std::fill(std::begin(scriptValues), std::end(scriptValues), 0.0f);
    scriptValues[4] = 3.0f;
    weaponFactor = 1.0f;
    alarmTimes[0] = alarmTimes[1] = 0;
    avoidanceValues[0] = 100.0f;
    avoidanceValues[1] = 30.0f;
    flightValuesDirty = 1;
    topHeight = TheFortTuning().FlightHeight();
    height = topHeight;
    pickupSpeedLimit = kFortPickupSpeedLimit;
    // 8. Radius and bounds.
    defaultBuildRadius = kDefaultBuildRadius;
    SetBoundingValues(this, kFortBoundingRadius);
    // 9. Placement and sides.
    x = startX = previousX = spec.x;
    z = startZ = previousZ = spec.z;
    heading = previousHeading = spec.heading;
    team = spec.team;
    textureIndex = int32_t(spec.team);
    requestedFlags = spec.flags;
    lastAttacker = spec.ownId;
    ownId = spec.ownId;
    lastAttackTime = 0;
    UpdateFlags();
    if (spec.fortName) SetFortName(this, spec.fortName);
    // 10. Build queue, builder, histories.
    buildQueueEnabled = 1;
    chosenBuildOrder = -1;
    buildOrderCount = 0;
    rebuildRowCursor = 0;
    // A pool slot's last fortress may have lost hexes: its counts are not
    // this one's.
    lostHexes = lostFortifiedHexes = 0;
    builderCommand = 0;
    builderCooldown = 0;
    placementState = 0;
    placementCooldown = 0;
    for (int i = 0; i < kFortHistorySize; ++i) {
        positionHistory[i][0] = x;
        positionHistory[i][1] = z;
        headingHistory[i] = heading;
    }
    historyIndex = 0;
    // 11.
    if (effectiveFlags & kFortDrawn) {
        TheFortShadowCalls().destroy(groundQuad);
        groundQuad = TheFortShadowCalls().create(this);
    }
    // 12. Design, balance and masks.
    UpdateFortBalance(this);
    LoadFortFile(this, spec);
    startHeading = heading;
    RebuildNeighbourMasks(this);
    // 13.
    if (effectiveFlags & kFortDrawn) {
        rebuildPending = 1;
        BuildFortress(this);
        rebuildPending = 0;
    }
    // 14. The player's fortress.
    if (spec.flags & kFortPlayerSpec) {
        if (CurrentPlayerView) CurrentPlayerView->Attach(this, true);
        TheGameSessionState.playerTeam = team;
        if (TheGameSessionState.giveStartTechLevel) techLevel = TheGameSessionState.startTechLevel;
        AddFortNodesToMenuTree(this);
    } else if (CurrentPlayerView && CurrentPlayerView->FollowsFort()) {
        AddFortToMenuTree(this);
    }
    // 15.
    if (!authoritative) ClearReplicationBlocks(this);
    // 16.
    AnnounceFort(this, &spec, netReference);
    return 1;
}

int Fort::InitFortFromSave(const FortSaveRecord& record) {
    RegisterFortNet(this, record.ownId, 0);
    UnlinkFort(this);
    // At the tail: the fortress list keeps the saved order.
    LinkFortAtTail(this, activeList);
    std::memset(neighbourMask, 0, sizeof neighbourMask);
    std::memset(heightGrid, 0, sizeof heightGrid);
    std::memset(occupancy, 0, sizeof occupancy);
    PointCommandSources(this);
    delete scriptMachine;
    scriptMachine = new (std::nothrow) ScriptVM(this);
    defaultBuildRadius = kDefaultBuildRadius;
    SetBoundingValues(this, kFortBoundingRadius);
    pendingRemoval = 0;
    countsAsKill = 1;
    avoidance = FortAvoidance{};
    UnpackFortRecord(this, record);
    UpdateFlags();
    FreeFortMesh(this);
    timers[0] = 0;
    if (effectiveFlags & kFortDrawn) {
        TheFortShadowCalls().destroy(groundQuad);
        groundQuad = TheFortShadowCalls().create(this);
    }
    UpdateFortBalance(this);
    RebuildNeighbourMasks(this);
    if (effectiveFlags & kFortDrawn) {
        rebuildPending = 1;
        BuildFortress(this);
        rebuildPending = 0;
    }
    if (!authoritative) ClearReplicationBlocks(this);
    return 1;
}

Fort* Fort::ResetFort() {
    // 1.
    if (PlayerViews)
        for (int i = 0; i < kPlayerViewCount; ++i) PlayerViews[i].Detach(this);
    // 2. In a network game only the owner's machine books the loss: the
    // score setters mirror it to the others, whose copies are torn down
    // when the owner's removal arrives and must not book it again.
    if (countsAsKill && Score && NetworkStatsArg(int32_t(authoritative), ownId))
        ScoreScreen::RecordFortKill(Score, ownId, lastAttacker);
    // 3. Destroying a unit may crater hexes and cut off other units, which
    // leave the array meanwhile: walk a copy and skip the ones already gone.
    if (authoritative && units) {
        // Taken out quietly (no loss: nothing is cratered or damaged on the
        // way), the units leave the top height and the groups to be worked
        // out once at the end, from what remains.
        const UnitSettling settling = countsAsKill ? UnitSettling::kNow : UnitSettling::kDeferred;
        FortUnit* snapshot[kFortUnitCapacity];
        const int count = std::min<int>(units->count, kFortUnitCapacity);
        for (int i = 0; i < count; ++i) snapshot[i] = static_cast<FortUnit*>(units->data[i]);
        for (int i = 0; i < count; ++i) {
            FortUnit* unit = snapshot[i];
            if (units->IndexOf(unit) < 0) continue;
            unit->lastAttacker = lastAttacker;
            unit->RequestRemoval(int(countsAsKill), int(countsAsKill), int(countsAsKill));
            unit->refundFlag = 0;
            DiscardFortUnit(unit, settling);
        }
        if (settling == UnitSettling::kDeferred) SettleFortUnits(this);
    }
    // 4.
    for (Fort* other = activeList ? activeList->first : nullptr; other; other = other->next)
        if (other != this) ForgetFort(other, this);
    if (MissionMachine) MissionMachine->ForgetFort(this);
    ForgetFortInJumpGates(this);
    // 5.
    delete scriptMachine;
    scriptMachine = nullptr;
    // The tree owns the items: they let go of the fortress and leave it.
    for (MenuTreeItem*& item : attachments) {
        RemoveFromMenuTree(item);
        item = nullptr;
    }
    footprints.Clear();
    FreeFortMesh(this);
    // 6. World projectiles forget the fortress first; its own objects of
    // the hand-over groups then continue as world projectiles.
    for (MovingObject* o = ActiveObjects[kProjectilePool].head; o; o = o->next) o->DetachFromFort(this);
    if (authoritative) {
        ReleaseObjects(0xFF00);
        RemoveObjectsByKind(0xFFFFFFF);
        // An object whose type has no group bits matches neither mask: it
        // would stay on a fortress out of play.
        for (MovingObject* o = activeObjects.head; o;) o = o->Release(0);
    }
    // A copy leaves the network too: its id and its sender must not point at
    // a fortress that is back in the pool (or freed with it at game end).
    UnregisterFortNet(this);
    // 7.
    TheFortShadowCalls().destroy(groundQuad);
    // 8.
    Fort* following = next;
    UnlinkFort(this);
    LinkFortAtHead(this, freeList);
    return following;
}

}  // namespace velmora
