// The demo's valleys: one for every world of the world table, each its
// own. A valley is its ground (the colours of its eight kinds of ground and
// where each lies: fields, scree round the mountains' feet, a shore round
// its water or lava, mist where it lies), its mountains (ranges with the
// passes between them, and a rim round the valley), its relief, its towers,
// its deposits, and its air (the mist over it, the dusk of its light).
// The world writer makes each world folder from its valley; the mission
// map's picture of the valley is drawn from the same row, so what the map
// shows is where it stands.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "demo_deposits.h"

namespace velmora::demo {

// The kinds of ground, one row of the ground's atlas each: three kinds of
// field, the scree at the mountains' feet, the shore, the water or lava and
// its deep middle, and the mist lying over the ground.
enum class DemoGround : uint8_t { kField, kMeadow, kPatch, kScree, kShore, kPool, kDeep, kMist };
inline constexpr int kDemoGroundKinds = 8;

enum class DemoLakeKind : uint8_t { kNone, kWater, kLava };

// An ellipse of water or lava: its middle and half widths.
struct DemoLake {
    DemoLakeKind kind = DemoLakeKind::kNone;
    float x = 0.0f, z = 0.0f;
    float halfX = 0.0f, halfZ = 0.0f;
};

// A mountain: its place, the radius of its foot and whether it is a spire
// (a tall narrow tooth) or a broad peak.
struct DemoPeak {
    float x = 0.0f, z = 0.0f;
    float radius = 0.0f;
    bool spire = false;
    float turn = 0.0f;  // about the upright, radians
};

// A low hill of the relief (a fortress flies over it), a tower, a bank of
// mist: each a place and a size.
struct DemoMound {
    float x = 0.0f, z = 0.0f;
    float scale = 1.0f;
    float turn = 0.0f;
};
struct DemoSpot {
    float x = 0.0f, z = 0.0f;
    float turn = 0.0f;
};
struct DemoMist {
    float x = 0.0f, z = 0.0f;
    float radius = 0.0f;
};

// A pass: the gap in a range that the valley's ways go through.
struct DemoPass {
    float x = 0.0f, z = 0.0f;
    float width = 0.0f;
};

struct DemoValley {
    int world = 0;
    // Its name as the briefings call it ("THE MIRROR LAKE").
    std::string name;
    // The colours of the kinds of ground (red, green, blue), in the order
    // of DemoGround.
    std::array<std::array<uint8_t, 3>, kDemoGroundKinds> ground{};
    // Colours of the mountains, the mounds and the towers (0..1).
    std::array<float, 3> rock{}, mound{}, stone{};
    // How large the fields are (the side of a field in world units).
    float fieldSize = 512.0f;
    std::vector<DemoPeak> peaks;
    std::vector<DemoPass> passes;
    std::vector<DemoMound> mounds;
    std::vector<DemoSpot> towers;
    DemoLake lake;
    std::vector<DemoMist> mists;
    std::vector<DemoDepositPlace> deposits;
    // The wind's and the fog's markers.
    DemoSpot wind, fog;
    // Its light is the dusk's: its colours are the twilight's.
    bool dusk = false;
};

// The valleys by world index, 0 .. the world table's last.
const std::vector<DemoValley>& DemoValleys();
const DemoValley& DemoValleyOf(int world);

// The kind of ground at a point of the valley (x, z in world units).
DemoGround GroundAt(const DemoValley& valley, float x, float z);
// The colour of a kind of ground of the valley, `shade` (0..7) of the way
// from its darkest to its lightest.
std::array<uint8_t, 3> GroundColour(const DemoValley& valley, DemoGround kind, int shade);

// Whether the straight way from (x0, z0) to (x1, z1) keeps `clearance` off
// the foot of every mountain of the valley.
bool WayIsClear(const DemoValley& valley, float x0, float z0, float x1, float z1, float clearance);
// Whether a point lies over the valley's lake (water or lava).
bool OverLake(const DemoValley& valley, float x, float z);

// The mission map's picture of the valley: `width` x `height` pixels of
// 5-5-5 colour, world point (x, z) at pixel (width / 2 + x * factor,
// height / 2 - z * factor): its ground, its water or lava, its mountains,
// towers and deposits, and a faint grid every thousand units, so that a
// player reads direction and distance from it.
std::vector<uint16_t> ValleyPicture(const DemoValley& valley, int width, int height, float factor);

// The mission map's picture of every valley a mission can show, by the
// map art's label of its valley, at the map's scale for that valley: as
// large as the map (the picture's middle is the map's), so that a place
// shows on it where the map puts its label.
struct DemoValleyPicture {
    int label = 0;
    int width = 0, height = 0;
    std::vector<uint16_t> pixels;
};
std::vector<DemoValleyPicture> DemoValleyPictures();

// Every fault of the valleys against their rules: one per world; a
// name; deposits the fortress AI knows by their labels, off the mountains
// and the lake; peaks that leave every pass open; mounds, towers and marks
// inside the ground. Empty when every valley obeys.
std::vector<std::string> DemoValleyFaults(const std::vector<DemoValley>& valleys);

}  // namespace velmora::demo
