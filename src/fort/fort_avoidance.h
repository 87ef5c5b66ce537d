// Avoidance steering of computer fortresses: each kind of obstacle cuts
// blocked heading arcs out of a table of free ones; the chooser keeps the
// direction of travel when it is free, or steers towards the nearest edge
// of a free arc, holding the dodge for the following ticks.
//
// Three kinds are avoided: the terrain (the outlines of the tall mountain
// and tall ore shapes, met by the quad the fortress sweeps before it could
// stop), other fortresses and projectiles whose type asks to be dodged.
#pragma once

#include <cstdint>
#include <vector>

namespace velmora {

struct Fort;
struct MovingObject;
struct ShapePart;

struct FreeArc {
    float start = 0.0f;  // radians, -pi..pi
    float width = 0.0f;  // radians, > 0
    uint32_t inUse = 0;
};

// No entry in use: nothing blocked yet (every heading free).
struct FreeArcTable {
    static constexpr int kSize = 32;
    FreeArc arcs[kSize];
    void Clear() {
        for (FreeArc& a : arcs) a = FreeArc{};
    }
    int InUse() const {
        int n = 0;
        for (const FreeArc& a : arcs) n += a.inUse ? 1 : 0;
        return n;
    }
};

// Takes the headings from start over width out of the free arcs. A free
// arc that runs on past pi is cut like any other.
void BlockArc(float start, float width, FreeArcTable* table);
// The same for an arc that may run past pi: blocked in two calls, the
// part up to pi and the part from -pi.
void BlockArcWrapped(float start, float width, FreeArcTable* table);

// The quad a fortress sweeps in `ticks` ticks, `widthFactor` times its
// radius wide: corners, centre and bounding box.
struct SweepQuad {
    float corners[4][2] = {};
    float centre[2] = {};
    float box[4] = {};  // min x, min z, max x, max z
};
SweepQuad BuildSweepQuad(const Fort& fort, float ticks, float widthFactor);

// A terrain outline the sweep crossed, and the range of its edges that
// were crossed (forwards round the outline from first to last).
struct TerrainContact {
    ShapePart* outline = nullptr;
    int32_t firstEdge = 0;
    int32_t lastEdge = 0;
};

inline constexpr int32_t kMaxTerrainContacts = 10;
inline constexpr int32_t kMaxSweepCrossings = 10;

// The avoidance steering's own state: the dodge hold counter with the
// controls it keeps (not the motion's flight hold), the last step's
// results, and what the last terrain step met.
struct FortAvoidance {
    int32_t holdCounter = 0;
    uint8_t savedThrust = 0;
    uint8_t savedTurn = 0;
    uint32_t results[3] = {};  // fortress, terrain, projectile found
    TerrainContact contacts[kMaxTerrainContacts];
    int32_t contactCount = 0;
    SweepQuad sweep;
    // The sides of the sweep quad (corner k to corner k + 1) that may meet
    // the outline being tested.
    int32_t quadEdges[4] = {};
    int32_t quadEdgeCount = 0;
    float contactSegment[2][2] = {};  // {x, z} twice, in the world
    // Scratch of the terrain step: the outline edges that may meet the
    // sweep (kept here so that no step allocates).
    std::vector<int32_t> keptEdges;
};

// Indexes of the results.
enum AvoidanceKind : int { kAvoidForts = 0, kAvoidTerrain = 1, kAvoidProjectiles = 2 };

// The avoidance rank and the three scale factors scripts tune (the motion
// tuning values of the fortress record).
float AvoidanceRank(const Fort& fort);
float AvoidanceScale(const Fort& fort, AvoidanceKind kind);

// A dodge arc lies mostly on one side of the travel: indexed by the
// situation code (bits 0-1 the threat's motion against the bearing back to
// the fortress, bits 2-3 the travel against the bearing, bit 4 the
// fortress faster than the threat), 1 puts the narrow half first.
extern const uint8_t DodgeSideTable[32];

// The whole step: clears the results and the free arcs, runs each kind
// whose mode is not 0, and chooses the controls. The modes: terrain any
// non-zero; fortresses 2 = only those of its own team; projectiles 1 =
// its own shots too.
void SteerAroundObstacles(Fort* fort, float terrainMode, float fortMode, float projectileMode);
// Each kind: 1 when it blocked something.
int AvoidTerrain(Fort* fort, FreeArcTable* table);
int AvoidForts(Fort* fort, float mode, FreeArcTable* table);
int AvoidProjectiles(Fort* fort, float mode, FreeArcTable* table);
// The crossings of the sweep quad's sides with the kept outline edges:
// each crossed edge is noted in the contact list, and the two crossings
// farthest apart become the contact segment (on the fortress and on the
// outline). 1 when the sweep crosses the outline.
int ClipFortSweepAgainstOutline(ShapePart* outline, Fort* fort, const std::vector<int32_t>& keptEdges,
                                const SweepQuad& quad);
// Adds the edge to the outline's contact entry (widening its range at the
// nearer end) or starts an entry; nothing when the list is full.
void NoteContactEdge(Fort* fort, ShapePart* outline, int32_t edge);

// Sets the turn and thrust controls from the free arcs (urgent: a fortress
// or a projectile was found).
void ChooseAvoidHeading(Fort* fort, const FreeArcTable& table, bool urgent);

}  // namespace velmora
