// Jump gates: a placed gate's collision shape. Its two posts block like any
// outline; its ring (the threshold rectangle across the opening) takes a
// permitted fortress that flies into it, and on the gate's next update the
// fortress is linked to the gate and told to vanish. Four tilted strut boxes
// stop units and projectiles. The gate also animates its model from the
// state the scripts give its world object and from whether a permitted
// fortress is near, and replicates that state in a network game.
#pragma once

#include <cstdint>
#include <vector>

#include "render/math/matrix4.h"
#include "world/collision_shape.h"

namespace velmora {

struct Fort;
struct MovingObject;
struct WorldObject;

// One box of a gate: the corners p1 (minimum) and p2 (maximum) of a box in
// its own frame, the matrix that places it, its inverse, and the world box
// around its eight placed corners.
struct JumpGatePart {
    GridPoint p1{};
    GridPoint p2{};
    float box[6] = {};  // min x, min y, min z, max x, max y, max z
    Matrix4 matrix = kIdentityMatrix4;
    Matrix4 inverse = kIdentityMatrix4;
    // The box edges as a debug buffer (none until first drawn) and the
    // matrix handle it uses.
    HostExecuteBuffer* debugBuffer = nullptr;
    uint32_t debugMatrix = 0;

    JumpGatePart() = default;
    ~JumpGatePart();
    JumpGatePart(const JumpGatePart&) = delete;
    JumpGatePart& operator=(const JumpGatePart&) = delete;

    // Whether a world point lies in the world box and, taken to the box's
    // frame, in the box: upper bounds exclusive, lower ones inclusive unless
    // `openBelow` makes them exclusive too.
    bool Holds(const float point[3], bool openBelow) const;
    // The move a -> b in the box's frame against its faces in the order
    // max x, min x, max y, min y, max z, min z: the first face whose plane
    // the move reaches (0 <= t <= 1) at a point inside the box (inclusive).
    // Contact point and face normal in the world; false when none.
    bool ClipMove(const float a[3], const float b[3], float point[3], float normal[3]) const;
    // Builds the buffer of the twelve box edges once.
    int PrepareDebugDraw(HostD3DDevice* device);
    int DrawDebug(HostD3DDevice* device, HostViewport* viewport);
};

// The state message of a gate (message 69).
struct GateNetState {
    uint32_t netId = 0;
    uint32_t sequence = 0;
    uint8_t proximity = 0;
    int32_t state = 0;
};

class JumpGate : public CollisionShape {
public:
    static constexpr int32_t kMaxParts = 4;
    static constexpr int32_t kMaxHeld = 16;
    // Model channels the glow goes to, and the channel of the pulse.
    static constexpr int32_t kGlowChannels = 5;
    static constexpr int32_t kPulseChannel = 5;
    static constexpr int32_t kJumpSound = 152;
    static constexpr uint32_t kScanPeriodMs = 1000;
    static constexpr float kNearDistanceSq = 10000.0f;  // 100 units

    // The gate of a world object (may be null: a gate without object takes
    // nobody and animates nothing). Live on this machine in single player or
    // when its own player row is 0; there, in a network game, it takes the
    // row's next NetId, enters the session's object map and announces itself.
    explicit JumpGate(WorldObject* object = nullptr);
    ~JumpGate() override;

    // Appends a box part (ignored once four exist).
    void AddPart(const Matrix4& matrix, const GridPoint& p1, const GridPoint& p2);
    // The ring a fortress flies into (fewer than 2 points: none).
    void SetRing(const GridPoint* points, int32_t count);
    // Sequence 0, state -1, proximity -2, held list empty, the next scan at
    // a random time within the first 3 s. At every clock resync.
    void ResetState();

    void TestFortress(Fort* fort) override;
    int TestPoint(const float from[3], const float to[3], ShapeContact* contact) override;
    int TestMovingObjectAll(MovingObject* object) override;
    int PrepareDebugDraw(HostD3DDevice* device) override;
    int DrawDebug(HostD3DDevice* device, HostViewport* viewport) override;

    // Once per frame after the ticks: releases the held fortresses, scans
    // for permitted ones near, follows the scripts' state and animates.
    void Update();
    // A received state: taken unless its sequence is older than the gate's.
    void ApplyNetState(const GateNetState& message);
    // A structure notice: 1 (and the id taken and entered in the object
    // map) when the number is this gate's world object number, else 0.
    int AssignNetId(int32_t objectNumber, uint32_t netId);
    // Takes a fortress that is being reset out of the held list.
    void ForgetFort(const Fort* fort);

    // Whether the fortress may be taken by this gate (free, present, not
    // vanishing or appearing, permitted for the gate's group).
    bool MayTake(const Fort& fort) const;
    // The permission bit of the gate's group: min(max(group, 0), 31).
    uint32_t PermissionBit() const;
    // The world object number a structure notice names this gate by.
    int32_t ObjectNumber() const;

    int32_t partCount = 0;
    JumpGatePart boxParts[kMaxParts];
    ShapePart ring;
    uint32_t sequence = 0;
    int32_t state = -1;
    int32_t proximity = -2;
    float scratch = 0.3f;
    uint32_t nextScanTime = 0;
    Fort* held[kMaxHeld] = {};
    int32_t heldCount = 0;
    int32_t live = 1;
    uint32_t netId = 0;
    float pulse = 0.0f;
    uint8_t radarSeen = 0;  // set when the radar first shows it

private:
    void ResetWords();
    // The ring against a fortress that may be taken: the crossings go to the
    // world contact list; whether the outline crosses the ring.
    bool CrossesRing(Fort* fort);
    void Animate();
};

// The jump gates of the loaded world.
extern std::vector<JumpGate*> JumpGates;

// A fortress being reset leaves every gate's held list.
void ForgetFortInJumpGates(const Fort* fort);

}  // namespace velmora
