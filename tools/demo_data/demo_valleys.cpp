/*
 * Lays out the demo set's thirteen valleys, one for each world number, and answers questions about
 * them. Each valley has a function that sets its colours and markers and places its peaks, mounds
 * and deposits, by hand or through Rim, Ridge and MoundRing. BuildValleys lines them up and
 * DemoValleys keeps the finished list for the rest of the run. GroundAt, OverLake and WayIsClear
 * read a valley's shapes, ValleyPicture paints them as a map, and DemoValleyFaults lists where a
 * layout breaks the rules, so it is the one to run after moving anything.
 */
#include "demo_valleys.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "frontend/mission_map/mission_map_screen.h"
#include "render/palette/world_table.h"
#include "world/valley_map_scale.h"

namespace velmora::demo {

namespace {

constexpr float kValleyPi = 3.14159265358979f;

using R = DemoResource;

// A hill stands at its kind's scale, the size the ground drill works.
DemoDepositPlace Deposit(R resource, float x, float z, const char* label) {
    // The label must be one that DemoDepositPlaces uses too, and may stand only once in a valley;
    // DemoValleyFaults reports both.
    return DemoDepositPlace{resource, x, z, DemoDepositKindOf(resource).scale, label};
}

// `count` peaks of foot radius `radius` round an ellipse (half widths rx,
// rz) from `firstDegrees` on, each turned a little more than the last;
// none within `gap` degrees of an angle in `gaps` (a way out of the valley).
void Rim(DemoValley& v, float rx, float rz, int count, float radius, float firstDegrees = 0.0f,
         std::vector<float> gaps = {}, float gap = 0.0f, bool spires = false) {
    // Angle 0 lies on +x and 90 on +z. On an ellipse the angle only feeds the cosine and sine, so
    // it is not the true bearing of the peak unless rx equals rz.
    for (int i = 0; i < count; ++i) {
        const float degrees = firstDegrees + 360.0f * float(i) / float(count);
        bool open = false;
        for (float g : gaps) {
            // Wraps the difference into -180 to 180, so that a gap at 0 also takes in peaks just
            // short of 360: for 351 against 0, 891 leaves 171 after whole turns, less 180 is -9,
            // so the distance is 9 and not 351.
            float d = std::fabs(std::fmod(degrees - g + 540.0f, 360.0f) - 180.0f);
            open = open || d < gap;
        }
        // A peak left out still uses up its number, so the others keep their places and turns
        // whatever gaps are asked for.
        if (open) continue;
        const float a = degrees * kValleyPi / 180.0f;
        v.peaks.push_back({rx * std::cos(a), rz * std::sin(a), radius, spires, 0.4f * float(i)});
    }
}

// A ridge of peaks from (x0, z0) to (x1, z1), their feet overlapping, with
// a pass `passWidth` wide round each of `passes` (fractions of the way).
void Ridge(DemoValley& v, float x0, float z0, float x1, float z1, float radius, bool spires,
           std::vector<float> passes = {}, float passWidth = 0.0f) {
    // The two ends must differ, since the sideways step below divides by this length.
    const float length = std::hypot(x1 - x0, z1 - z0);
    // Peaks stand at least 1.4 radii apart, under the two radii at which their feet would part on
    // a long ridge. Two is the least, because the way along the ridge is divided by count - 1.
    const int count = std::max(2, int(length / (1.4f * radius)) + 1);
    // The passes are kept with the valley so that DemoValleyFaults can later test that no peak, of
    // this ridge or of anything added after it, closes them.
    for (float at : passes) v.passes.push_back({x0 + (x1 - x0) * at, z0 + (z1 - z0) * at, passWidth});
    for (int i = 0; i < count; ++i) {
        const float t = float(i) / float(count - 1);
        bool open = false;
        // A peak gives way when its foot, not just its middle, would reach into the pass, hence
        // the radius added to half the width.
        for (float at : passes) open = open || std::fabs(t - at) * length < passWidth * 0.5f + radius;
        if (open) continue;
        // The teeth stand a little off the line, by turns.
        const float off = (i % 2 ? 0.25f : -0.25f) * radius;
        // The unit vector square to the ridge. With a radius of 150 the teeth step 37.5 to one
        // side of the line and then 37.5 to the other.
        const float nx = -(z1 - z0) / length, nz = (x1 - x0) / length;
        // On a ridge of spires every third tooth, from the second on, is a fifth smaller, 120 for
        // a radius of 150; plain ridges keep one size.
        v.peaks.push_back({x0 + (x1 - x0) * t + nx * off, z0 + (z1 - z0) * t + nz * off,
                           radius * (spires && i % 3 == 1 ? 0.8f : 1.0f), spires, 0.7f * float(i)});
    }
}

// `count` mounds round a circle, each turned a little more than the last.
void MoundRing(DemoValley& v, float radius, int count, float scale, float firstDegrees = 0.0f) {
    // The step is a full turn over count, so the last mound stops one step short of the first: six
    // from 0 degrees stand at 0, 60 and so on to 300.
    for (int i = 0; i < count; ++i) {
        const float a = (firstDegrees + 360.0f * float(i) / float(count)) * kValleyPi / 180.0f;
        v.mounds.push_back({radius * std::cos(a), radius * std::sin(a), scale, 0.4f * float(i)});
    }
}

DemoSpot At(float x, float z, float turn = 0.0f) { return DemoSpot{x, z, turn}; }

// The first valley: the skirmish's, and the one every other valley grew
// from: rings of mountains, mounds and towers round its middle.
DemoValley Greyvale() {
    DemoValley v;
    v.name = "THE GREY VALE";
    // The eight colours stand in the order of DemoGround, since GroundColour picks one by the
    // kind's number. They are 8-bit channels, while rock, mound and stone below run from 0 to 1.
    v.ground = {{{60, 120, 50}, {80, 140, 60}, {110, 150, 70}, {120, 110, 90},
                 {150, 140, 90}, {70, 110, 90}, {100, 100, 100}, {140, 120, 70}}};
    v.rock = {0.55f, 0.5f, 0.45f};
    v.mound = {0.35f, 0.55f, 0.28f};
    v.stone = {0.45f, 0.5f, 0.7f};
    // Two sets of three give towers at 65, 115, 185, 235, 305 and 355 degrees, in pairs 50 apart
    // with 70 between the pairs. The three inner peaks, at 30, 150 and 270, stand in the middle of
    // those wider openings.
    for (float first : {65.0f, 115.0f})
        for (int i = 0; i < 3; ++i) {
            const float a = (first + 120.0f * float(i)) * kValleyPi / 180.0f;
            v.towers.push_back(At(330.0f * std::cos(a), 330.0f * std::sin(a), 0.4f * float(i)));
        }
    Rim(v, 620.0f, 620.0f, 3, 130.0f, 30.0f);
    // Starting half a step round keeps this ring off both axes: the nearest peak's middle is about
    // 402 from an axis and its foot ends some 222 short of it.
    Rim(v, 1050.0f, 1050.0f, 8, 180.0f, 22.5f);
    MoundRing(v, 480.0f, 6, 1.0f);
    // The outer mounds' feet begin at 1257 (1400 less 143), just beyond the mountains' feet, which
    // end at 1230.
    MoundRing(v, 1400.0f, 6, 1.3f);
    // The same list gives DemoValleyFaults the labels it accepts, so dropping a label there makes
    // every other valley that uses it faulty.
    v.deposits = DemoDepositPlaces();
    v.wind = At(0.0f, -1500.0f);
    v.fog = At(-1500.0f, 0.0f);
    return v;
}

// The queens' valley: green, a long mere on its west side, the queens'
// old towers in its middle, a rim of warm grey mountains.
DemoValley Queens() {
    DemoValley v;
    v.name = "THE QUEENS' VALLEY";
    v.ground = {{{70, 130, 60}, {95, 150, 70}, {130, 150, 80}, {140, 130, 110},
                 {170, 160, 120}, {50, 95, 165}, {35, 70, 140}, {200, 200, 205}}};
    v.rock = {0.62f, 0.55f, 0.48f};
    v.mound = {0.4f, 0.62f, 0.3f};
    v.stone = {0.78f, 0.72f, 0.55f};
    v.lake = {DemoLakeKind::kWater, -2150.0f, 150.0f, 280.0f, 1250.0f};
    // Forty peaks stand nine degrees apart, so a gap of 6 round angle 0 leaves out only the one on
    // +x. Its neighbours' feet are then about 261 apart, and that is the way out of the valley.
    Rim(v, 2780.0f, 2050.0f, 40, 190.0f, 0.0f, {0.0f}, 6.0f);
    Ridge(v, 2300.0f, 1500.0f, 1900.0f, 500.0f, 160.0f, false);
    for (const DemoSpot& t : {At(-260.0f, 160.0f), At(260.0f, 160.0f), At(-260.0f, -220.0f, 0.8f),
                              At(260.0f, -220.0f, 0.8f)})
        v.towers.push_back(t);
    // The first entry names its type because the loop has no other way to tell what the bare
    // braces after it hold. The values are x, z, scale and turn, and a turn left out keeps the
    // type's own default.
    for (const DemoMound& m : {DemoMound{-900, 1200, 1.2f}, {700, 1250, 1.0f, 0.8f}, {-1600, 600, 1.4f, 1.2f},
                               {1100, -300, 1.1f, 0.3f}, {-500, -1100, 1.3f, 2.0f}, {1000, -1600, 1.0f, 1.1f},
                               {2000, 1200, 1.2f, 0.5f}, {-1500, -1600, 1.1f}})
        v.mounds.push_back(m);
    v.deposits = {Deposit(R::kOre, 0.0f, 650.0f, "ORE1"), Deposit(R::kOre, -1100.0f, -500.0f, "ORE2"),
                  Deposit(R::kOre, 1350.0f, 350.0f, "ORE3"),
                  Deposit(R::kCrystal, 650.0f, -1350.0f, "CRYSTAL1"),
                  Deposit(R::kRock, -700.0f, 1350.0f, "ROCK1")};
    v.wind = At(0.0f, -1700.0f);
    v.fog = At(-1600.0f, 0.0f);
    return v;
}

// The meadows: bright open fields with yellow flowers, rolling mounds,
// a pond, low mountains far off.
DemoValley Meadow() {
    DemoValley v;
    v.name = "THE MEADOWS";
    v.ground = {{{90, 165, 60}, {120, 185, 70}, {205, 195, 80}, {150, 145, 110},
                 {165, 175, 110}, {60, 125, 175}, {40, 95, 155}, {215, 215, 205}}};
    v.rock = {0.5f, 0.56f, 0.52f};
    v.mound = {0.45f, 0.72f, 0.3f};
    v.stone = {0.72f, 0.62f, 0.5f};
    // The side of the squares GroundAt cuts the open ground into; a larger one gives broader
    // patches of a single kind.
    v.fieldSize = 384.0f;
    v.lake = {DemoLakeKind::kWater, 1050.0f, -950.0f, 380.0f, 260.0f};
    Rim(v, 2800.0f, 2000.0f, 36, 170.0f, 10.0f);
    for (const DemoMound& m :
         {DemoMound{-1800, 1300, 1.5f}, {-900, 1500, 1.3f, 0.5f}, {200, 1550, 1.4f, 1.0f}, {1200, 1350, 1.2f, 1.5f},
          {2100, 1000, 1.5f, 2.0f}, {-2200, 300, 1.4f, 2.5f}, {-1100, 500, 1.0f, 0.3f}, {600, 700, 1.1f, 0.9f},
          {-2000, -900, 1.5f, 1.4f}, {-400, -1000, 1.2f, 0.7f}, {750, -1550, 1.0f, 1.9f}, {2200, -1200, 1.4f, 2.8f},
          {1900, -200, 1.1f, 0.2f}, {-300, -400, 0.9f, 1.2f}})
        v.mounds.push_back(m);
    v.deposits = {Deposit(R::kOre, -1500.0f, -300.0f, "ORE1"), Deposit(R::kOre, 1600.0f, 600.0f, "ORE2"),
                  Deposit(R::kCrystal, -400.0f, 1100.0f, "CRYSTAL1"),
                  Deposit(R::kRock, 300.0f, -500.0f, "ROCK1")};
    v.wind = At(-1700.0f, 0.0f);
    v.fog = At(0.0f, 1700.0f);
    return v;
}

// The sawtooth ridges: red rock, a long ridge of spires across the valley
// with one pass through it, short ridges running off the rim.
DemoValley Sawtooth() {
    DemoValley v;
    v.name = "THE SAWTOOTH RIDGES";
    v.ground = {{{150, 95, 60}, {170, 115, 70}, {128, 84, 56}, {112, 92, 82},
                 {182, 150, 110}, {60, 92, 122}, {40, 62, 100}, {200, 190, 180}}};
    v.rock = {0.48f, 0.3f, 0.25f};
    v.mound = {0.58f, 0.4f, 0.28f};
    v.stone = {0.6f, 0.5f, 0.45f};
    v.fieldSize = 640.0f;
    // The ridge is about 5401 long, so teeth of radius 150 get 26 places, 216 apart. The pass at
    // its middle, (0, 300), clears everything within 510 along the line, which leaves out four of
    // them.
    Ridge(v, -2700.0f, 250.0f, 2700.0f, 350.0f, 150.0f, true, {0.5f}, 720.0f);
    Ridge(v, -2700.0f, -1900.0f, 2700.0f, -1950.0f, 170.0f, true);
    Ridge(v, -2700.0f, 1950.0f, 2700.0f, 1900.0f, 170.0f, true);
    // Four straight ridges stand in for a rim here. A full tooth that steps 42.5 outward reaches x
    // -2992.5 with its foot, only just within the 3000 that DemoValleyFaults allows, so neither
    // the radius nor the line has much room to grow.
    Ridge(v, -2780.0f, -1700.0f, -2780.0f, 1700.0f, 170.0f, true);
    Ridge(v, 2780.0f, -1700.0f, 2780.0f, 1700.0f, 170.0f, true);
    Ridge(v, 1400.0f, -1800.0f, 1900.0f, -1050.0f, 140.0f, true);
    for (const DemoMound& m : {DemoMound{-1700, -600, 1.2f}, {-300, -900, 1.0f, 1.0f}, {1500, -200, 1.3f, 2.0f},
                               {-1800, 1200, 1.2f, 0.4f}, {1700, 1300, 1.1f, 1.4f}})
        v.mounds.push_back(m);
    v.deposits = {Deposit(R::kOre, -1400.0f, -1050.0f, "ORE1"), Deposit(R::kOre, 900.0f, -700.0f, "ORE2"),
                  Deposit(R::kOre, -900.0f, 1200.0f, "ORE3"),
                  Deposit(R::kCrystal, 2200.0f, -800.0f, "CRYSTAL1"),
                  Deposit(R::kRock, -2300.0f, -300.0f, "ROCK1"),
                  Deposit(R::kRock, 1400.0f, 1100.0f, "ROCK2")};
    // The middle of the pass through the long ridge; the two have to be moved together.
    v.wind = At(0.0f, 300.0f);
    v.fog = At(-2000.0f, -1200.0f);
    return v;
}

// The lizard basin: olive marsh ground ringed by hills, a green marsh
// pool, and banks of mist lying over it.
DemoValley Lizard() {
    DemoValley v;
    v.name = "THE LIZARD BASIN";
    v.ground = {{{110, 120, 60}, {130, 132, 70}, {150, 136, 80}, {120, 110, 90},
                 {100, 112, 80}, {60, 92, 72}, {40, 70, 55}, {188, 196, 186}}};
    v.rock = {0.5f, 0.47f, 0.35f};
    v.mound = {0.46f, 0.5f, 0.3f};
    v.stone = {0.55f, 0.55f, 0.45f};
    v.lake = {DemoLakeKind::kWater, -700.0f, 650.0f, 520.0f, 300.0f};
    Rim(v, 2780.0f, 2050.0f, 38, 190.0f, 5.0f);
    // Written out because MoundRing only makes circles. Sixteen mounds stand 22.5 degrees apart,
    // and starting at half of that keeps them off both axes.
    for (int i = 0; i < 16; ++i) {
        const float a = (11.25f + 22.5f * float(i)) * kValleyPi / 180.0f;
        v.mounds.push_back({2150.0f * std::cos(a), 1550.0f * std::sin(a), 1.5f, 0.4f * float(i)});
    }
    // Each bank is x, z and radius. GroundAt tries them only after the lake, its shore and the
    // mountains' scree, so mist never covers those even where a bank lies across them.
    v.mists = {{300.0f, -100.0f, 650.0f}, {-1400.0f, -800.0f, 520.0f}, {1450.0f, 850.0f, 560.0f},
               {-400.0f, 1250.0f, 420.0f}, {1500.0f, -1000.0f, 400.0f}};
    v.deposits = {Deposit(R::kOre, -1500.0f, 200.0f, "ORE1"), Deposit(R::kOre, 900.0f, -700.0f, "ORE2"),
                  Deposit(R::kOre, 700.0f, 1100.0f, "ORE3"),
                  Deposit(R::kCrystal, -300.0f, -1300.0f, "CRYSTAL1"),
                  Deposit(R::kRock, 1800.0f, 100.0f, "ROCK1")};
    v.wind = At(0.0f, -1600.0f);
    // The middle of the first and widest bank of mist.
    v.fog = At(300.0f, -100.0f);
    return v;
}

// The mirror lake: a broad still lake of silver water across the valley,
// pale shores, green land north and south of it.
DemoValley Mirror() {
    DemoValley v;
    v.name = "THE MIRROR LAKE";
    v.ground = {{{80, 132, 80}, {100, 150, 90}, {140, 160, 110}, {130, 130, 130},
                 {192, 186, 150}, {150, 182, 212}, {112, 152, 202}, {222, 226, 232}}};
    v.rock = {0.55f, 0.57f, 0.62f};
    v.mound = {0.42f, 0.6f, 0.4f};
    v.stone = {0.7f, 0.7f, 0.72f};
    // The lake spans z -370 to 670 at its middle and x -1700 to 1700, so deposits and markers
    // meant for dry land have to go well north or south of it.
    v.lake = {DemoLakeKind::kWater, 0.0f, 150.0f, 1700.0f, 520.0f};
    Rim(v, 2780.0f, 2050.0f, 40, 180.0f, 4.5f);
    for (const DemoMound& m : {DemoMound{-1800, 1300, 1.3f}, {1700, 1400, 1.2f, 0.6f}, {-1900, -1250, 1.2f, 1.1f},
                               {1800, -1300, 1.4f, 1.7f}, {0, 1550, 1.0f, 2.2f}, {-700, -1650, 1.1f, 2.9f}})
        v.mounds.push_back(m);
    v.deposits = {Deposit(R::kOre, -1100.0f, -650.0f, "ORE1"), Deposit(R::kOre, 1200.0f, -600.0f, "ORE2"),
                  Deposit(R::kOre, 500.0f, 950.0f, "ORE3"),
                  Deposit(R::kCrystal, -1800.0f, 800.0f, "CRYSTAL1"),
                  Deposit(R::kRock, 1900.0f, 750.0f, "ROCK1")};
    // This is the lake's very middle. Markers may stand over water: DemoValleyFaults only asks
    // that they be on the ground's square.
    v.wind = At(0.0f, 150.0f);
    v.fog = At(-1500.0f, -1500.0f);
    return v;
}

// The lava lake: black basalt and ash round a lake of glowing lava, dark
// mountains round it.
DemoValley LavaLake() {
    DemoValley v;
    v.name = "THE LAVA LAKE";
    v.ground = {{{62, 56, 56}, {78, 66, 60}, {52, 46, 52}, {92, 82, 76},
                 {112, 92, 80}, {232, 92, 22}, {255, 172, 40}, {122, 112, 112}}};
    v.rock = {0.22f, 0.19f, 0.19f};
    v.mound = {0.3f, 0.25f, 0.22f};
    v.stone = {0.35f, 0.3f, 0.3f};
    // The lake lies over the valley's middle, so nothing can be put near the origin. The nearest
    // deposit, the crystal, is at 1.73 times the lake's reach. The kind makes no difference to the
    // map, where the glow comes from the ground colours alone.
    v.lake = {DemoLakeKind::kLava, 0.0f, 0.0f, 1350.0f, 780.0f};
    // At 2780 with feet of 200 the rim reaches 2980 of the 3000 allowed, so a wider foot needs a
    // narrower ellipse.
    Rim(v, 2780.0f, 2050.0f, 40, 200.0f, 0.0f);
    for (const DemoMound& m : {DemoMound{-2000, 1300, 1.3f}, {2000, 1350, 1.2f, 0.8f}, {-2100, -1300, 1.4f, 1.6f},
                               {2100, -1250, 1.2f, 2.4f}})
        v.mounds.push_back(m);
    v.deposits = {Deposit(R::kOre, -1600.0f, -1100.0f, "ORE1"), Deposit(R::kOre, 1700.0f, 1000.0f, "ORE2"),
                  Deposit(R::kCrystal, 0.0f, 1350.0f, "CRYSTAL1"),
                  Deposit(R::kRock, 0.0f, -1400.0f, "ROCK1")};
    v.wind = At(0.0f, 0.0f);
    v.fog = At(0.0f, 0.0f);
    return v;
}

// The twilight: dusky violet dunes under dark blue spires.
DemoValley Twilight() {
    DemoValley v;
    v.name = "THE TWILIGHT";
    v.ground = {{{72, 62, 102}, {88, 72, 118}, {104, 84, 124}, {92, 86, 112},
                 {122, 102, 132}, {42, 42, 92}, {30, 30, 72}, {152, 142, 172}}};
    v.rock = {0.26f, 0.26f, 0.42f};
    v.mound = {0.42f, 0.36f, 0.52f};
    v.stone = {0.5f, 0.45f, 0.6f};
    v.dusk = true;
    v.lake = {DemoLakeKind::kWater, 1500.0f, 1100.0f, 500.0f, 350.0f};
    // The empty gap list and zero gap are there only to reach the last argument, which makes the
    // peaks spires.
    Rim(v, 2780.0f, 2050.0f, 44, 170.0f, 0.0f, {}, 0.0f, true);
    for (const DemoPeak& p : {DemoPeak{-1300, 1350, 150, true}, {-900, -900, 140, true, 1.0f}, {1200, -1100, 150, true, 2.0f},
                              {300, 1300, 130, true, 0.5f}, {-2000, -300, 150, true, 1.5f}})
        v.peaks.push_back(p);
    for (const DemoMound& m : {DemoMound{-1700, 1400, 1.5f}, {-400, 800, 1.2f, 0.6f}, {600, -1400, 1.4f, 1.2f},
                               {1900, -300, 1.3f, 1.8f}, {-1500, -1500, 1.2f, 2.4f}})
        v.mounds.push_back(m);
    v.deposits = {Deposit(R::kOre, -600.0f, -1400.0f, "ORE1"), Deposit(R::kOre, 1800.0f, 300.0f, "ORE2"),
                  Deposit(R::kCrystal, -1700.0f, 700.0f, "CRYSTAL1"),
                  Deposit(R::kRock, 900.0f, 1600.0f, "ROCK1")};
    v.wind = At(0.0f, -1600.0f);
    v.fog = At(0.0f, 0.0f);
    return v;
}

// The charcoal basin: burnt black ground and ash, tar pools, black rock.
DemoValley Charcoal() {
    DemoValley v;
    v.name = "THE CHARCOAL BASIN";
    v.ground = {{{56, 56, 56}, {72, 66, 60}, {46, 40, 40}, {92, 86, 80},
                 {102, 96, 90}, {30, 30, 36}, {20, 20, 26}, {142, 142, 142}}};
    v.rock = {0.16f, 0.16f, 0.16f};
    v.mound = {0.28f, 0.26f, 0.24f};
    v.stone = {0.4f, 0.36f, 0.32f};
    // The tar is laid down as water; its black comes from the ground colours.
    v.lake = {DemoLakeKind::kWater, 800.0f, 600.0f, 600.0f, 380.0f};
    Rim(v, 2780.0f, 2050.0f, 38, 190.0f, 8.0f);
    Ridge(v, -2000.0f, -300.0f, -600.0f, -1300.0f, 160.0f, false);
    for (const DemoMound& m : {DemoMound{-1500, 1100, 1.3f}, {300, -1200, 1.2f, 1.0f}, {1800, -500, 1.4f, 2.0f}})
        v.mounds.push_back(m);
    v.deposits = {Deposit(R::kOre, -700.0f, 900.0f, "ORE1"), Deposit(R::kOre, 1500.0f, -1200.0f, "ORE2"),
                  Deposit(R::kCrystal, 1700.0f, 700.0f, "CRYSTAL1"),
                  Deposit(R::kRock, -200.0f, -200.0f, "ROCK1")};
    v.wind = At(0.0f, 0.0f);
    v.fog = At(-1000.0f, 1000.0f);
    return v;
}

// The glacier bay: snow and ice, a frozen bay, white mountains.
DemoValley Glacier() {
    DemoValley v;
    v.name = "THE GLACIER BAY";
    v.ground = {{{220, 225, 235}, {200, 210, 225}, {235, 240, 245}, {150, 160, 175},
                 {190, 210, 230}, {140, 182, 222}, {100, 150, 210}, {245, 245, 250}}};
    v.rock = {0.72f, 0.76f, 0.86f};
    v.mound = {0.88f, 0.9f, 0.94f};
    v.stone = {0.6f, 0.65f, 0.75f};
    v.lake = {DemoLakeKind::kWater, 600.0f, -600.0f, 1000.0f, 520.0f};
    Rim(v, 2780.0f, 2050.0f, 36, 200.0f, 0.0f);
    Ridge(v, -2400.0f, 1500.0f, -800.0f, 900.0f, 170.0f, false);
    for (const DemoMound& m : {DemoMound{-1500, -1200, 1.4f}, {1800, 1300, 1.3f, 1.0f}, {-300, 600, 1.1f, 2.0f}})
        v.mounds.push_back(m);
    v.deposits = {Deposit(R::kOre, -1400.0f, -300.0f, "ORE1"), Deposit(R::kOre, 1500.0f, 900.0f, "ORE2"),
                  Deposit(R::kCrystal, 0.0f, 1400.0f, "CRYSTAL1"),
                  Deposit(R::kRock, 1700.0f, -1000.0f, "ROCK1")};
    v.wind = At(0.0f, 1600.0f);
    // The fog marker stands at the middle of the frozen bay, so it has to follow the lake if that
    // is moved.
    v.fog = At(600.0f, -600.0f);
    return v;
}

// Swallow dale: dark woodland green, sinkhole pools, mossy mountains.
DemoValley Swallowdale() {
    DemoValley v;
    v.name = "SWALLOW DALE";
    v.ground = {{{40, 90, 45}, {55, 105, 50}, {75, 120, 60}, {100, 95, 80},
                 {80, 85, 60}, {30, 52, 62}, {15, 30, 40}, {170, 180, 170}}};
    v.rock = {0.36f, 0.42f, 0.3f};
    v.mound = {0.25f, 0.45f, 0.22f};
    v.stone = {0.45f, 0.45f, 0.4f};
    v.lake = {DemoLakeKind::kWater, -900.0f, -800.0f, 420.0f, 420.0f};
    Rim(v, 2780.0f, 2050.0f, 38, 185.0f, 3.0f);
    // The ridge is 1700 long with eight places for peaks. The pass, 500 wide round (900, 1050),
    // clears 410 to each side, which leaves two peaks at either end. The wind marker below stands
    // in the middle of the pass.
    Ridge(v, 500.0f, 1800.0f, 1300.0f, 300.0f, 160.0f, false, {0.5f}, 500.0f);
    for (const DemoMound& m : {DemoMound{-1800, 900, 1.4f}, {1800, -1200, 1.3f, 1.0f}, {-200, 400, 1.2f, 2.0f},
                               {2100, 600, 1.2f, 2.5f}})
        v.mounds.push_back(m);
    v.deposits = {Deposit(R::kOre, -1900.0f, -200.0f, "ORE1"), Deposit(R::kOre, 1800.0f, -400.0f, "ORE2"),
                  Deposit(R::kCrystal, -500.0f, 1400.0f, "CRYSTAL1"),
                  Deposit(R::kRock, 400.0f, -1500.0f, "ROCK1")};
    v.wind = At(900.0f, 1050.0f);
    v.fog = At(-900.0f, -800.0f);
    return v;
}

// The crystal plain: pale lilac flats strewn with crystal hills.
DemoValley Crystal() {
    DemoValley v;
    v.name = "THE CRYSTAL PLAIN";
    v.ground = {{{170, 165, 190}, {185, 180, 205}, {155, 150, 180}, {140, 140, 160},
                 {200, 200, 220}, {120, 170, 200}, {90, 140, 190}, {230, 230, 240}}};
    v.rock = {0.6f, 0.6f, 0.76f};
    v.mound = {0.7f, 0.68f, 0.8f};
    v.stone = {0.55f, 0.55f, 0.7f};
    v.fieldSize = 768.0f;
    Rim(v, 2800.0f, 2000.0f, 34, 180.0f, 0.0f);
    for (const DemoMound& m : {DemoMound{-1200, 1200, 1.2f}, {1300, -1300, 1.3f, 1.0f}})
        v.mounds.push_back(m);
    v.deposits = {Deposit(R::kCrystal, -800.0f, 300.0f, "CRYSTAL1"),
                  Deposit(R::kCrystal, 900.0f, 700.0f, "CRYSTAL2"),
                  Deposit(R::kOre, -1600.0f, -900.0f, "ORE1"), Deposit(R::kOre, 1700.0f, -500.0f, "ORE2"),
                  Deposit(R::kRock, 0.0f, -1400.0f, "ROCK1")};
    v.wind = At(0.0f, 1600.0f);
    v.fog = At(0.0f, -1600.0f);
    return v;
}

// The fortress world of the builder: the first valley's rings on a paved
// yard, its squares of paving between squares of lawn (a player's test
// drive sees the ground move under the fortress, grey and green).
DemoValley FortYard() {
    // Greyvale is called afresh, not fetched from DemoValleys, because this runs while that list
    // is still being built. The yard takes over the peaks, mounds, towers, deposits and markers,
    // so moving anything in the first valley moves it here too.
    DemoValley v = Greyvale();
    v.name = "THE FORTRESS YARD";
    v.ground = {{{120, 120, 115}, {84, 132, 66}, {110, 108, 100}, {95, 92, 88},
                 {150, 146, 136}, {70, 90, 110}, {55, 70, 95}, {180, 180, 180}}};
    v.rock = {0.5f, 0.5f, 0.5f};
    v.mound = {0.45f, 0.5f, 0.4f};
    v.stone = {0.55f, 0.55f, 0.6f};
    v.fieldSize = 256.0f;
    return v;
}

std::vector<DemoValley> BuildValleys() {
    // The place in this list is the world number: the grey vale is world 0, the queens' valley 5,
    // where the training plays, and the fortress yard 12. Putting a valley in between shifts every
    // one after it.
    std::vector<DemoValley> v = {Greyvale(), Charcoal(), Twilight(), Lizard(), Sawtooth(), Queens(),   Glacier(),
                                 Swallowdale(), LavaLake(), Mirror(), Meadow(), Crystal(), FortYard()};
    for (size_t i = 0; i < v.size(); ++i) v[i].world = int(i);
    return v;
}

// A number from a point, the same every time (the fields' and the
// shades' pattern).
uint32_t Hash(int32_t a, int32_t b, uint32_t seed) {
    // The products are taken first and then mixed; unsigned arithmetic wraps, so negative
    // coordinates are fine. Changing a constant here changes the pattern of fields in every
    // valley.
    uint32_t h = uint32_t(a) * 0x9E3779B1u ^ uint32_t(b) * 0x85EBCA77u ^ seed * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

// Where a point lies in the lake's ellipse: 1 on its edge.
float LakeReach(const DemoLake& lake, float x, float z) {
    // Without a lake, or with a half width that cannot be divided by, the answer is so large that
    // it passes for far outside in every comparison. Otherwise 0 is the middle, and the value
    // grows evenly outward, 0.5 being halfway to the edge.
    if (lake.kind == DemoLakeKind::kNone || lake.halfX <= 0.0f || lake.halfZ <= 0.0f) return 1e9f;
    const float dx = (x - lake.x) / lake.halfX, dz = (z - lake.z) / lake.halfZ;
    return std::sqrt(dx * dx + dz * dz);
}

// The shortest distance from (px, pz) to the segment.
float SegmentDistance(float px, float pz, float x0, float z0, float x1, float z1) {
    // When both ends are the same point the length is 0 and t stays 0, so this gives the plain
    // distance to that point. DemoValleyFaults leans on it when it asks about a single spot.
    const float dx = x1 - x0, dz = z1 - z0;
    const float length2 = dx * dx + dz * dz;
    float t = length2 > 0.0f ? ((px - x0) * dx + (pz - z0) * dz) / length2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return std::hypot(px - (x0 + t * dx), pz - (z0 + t * dz));
}

// Blends a colour into a pixel of 8-bit channels.
void Blend(std::array<int, 3>& c, const std::array<int, 3>& with, float share) {
    // A share of 0 keeps the pixel and 1 replaces it. The result is cut to a whole number: a
    // quarter of black turns 200 into 150.
    for (int k = 0; k < 3; ++k) c[size_t(k)] = int(float(c[size_t(k)]) * (1.0f - share) + float(with[size_t(k)]) * share);
}

// A light above 1 brightens until the channel is full: 0.78 at 1.1 gives 218, and anything past 1
// stops at 255.
std::array<int, 3> Scaled(const std::array<float, 3>& colour, float light) {
    return {int(std::clamp(colour[0] * light, 0.0f, 1.0f) * 255.0f), int(std::clamp(colour[1] * light, 0.0f, 1.0f) * 255.0f),
            int(std::clamp(colour[2] * light, 0.0f, 1.0f) * 255.0f)};
}

// Packs red, green and blue into five bits each, red highest, with the top bit clear. {232, 92,
// 22} becomes 29, 11 and 2, which makes 30050.
uint16_t Pixel555(const std::array<int, 3>& c) {
    auto five = [](int v) { return uint16_t(std::clamp(v, 0, 255) >> 3); };
    return uint16_t(five(c[0]) << 10 | five(c[1]) << 5 | five(c[2]));
}

}  // namespace

// Built on the first call and kept until the program ends, so references into the list stay good
// and all callers share the same valleys.
const std::vector<DemoValley>& DemoValleys() {
    static const std::vector<DemoValley> valleys = BuildValleys();
    return valleys;
}

// A world number out of range gets the nearest valley instead of failing: -1 gives the grey vale
// and 99 the fortress yard.
const DemoValley& DemoValleyOf(int world) {
    const std::vector<DemoValley>& v = DemoValleys();
    return v[size_t(std::clamp(world, 0, int(v.size()) - 1))];
}

bool OverLake(const DemoValley& valley, float x, float z) { return LakeReach(valley.lake, x, z) <= 1.0f; }

// The tests run in order of rank and the first that fits wins: the lake and its shore, then scree,
// then mist, then the fields. A mountain's foot that reaches into the shore therefore leaves it
// shore.
DemoGround GroundAt(const DemoValley& valley, float x, float z) {
    // Water or lava, its deep middle, its shore.
    const float reach = LakeReach(valley.lake, x, z);
    // The limits are shares of the lake's own half widths, so they stretch with it: along the
    // mirror lake's x axis, 1700 long, the deep ends at 935, the water at 1700 and the shore at
    // 2006.
    if (reach <= 0.55f) return DemoGround::kDeep;
    if (reach <= 1.0f) return DemoGround::kPool;
    if (reach <= 1.18f) return DemoGround::kShore;
    // Scree round the mountains' feet.
    for (const DemoPeak& p : valley.peaks)
        if (std::hypot(x - p.x, z - p.z) < p.radius * 1.25f) return DemoGround::kScree;
    // Mist, its edge ragged.
    for (const DemoMist& m : valley.mists) {
        // Each patch of the map gets its own factor from 0.85 to just under 1.15, so a bank of
        // radius 650 ends somewhere between about 552 and 746.
        const float ragged = 0.85f + 0.3f * float(Hash(int32_t(x / 64.0f), int32_t(z / 64.0f), 7) % 100) / 100.0f;
        if (std::hypot(x - m.x, z - m.z) < m.radius * ragged) return DemoGround::kMist;
    }
    // Fields: a kind for each field, mostly the first two.
    const int32_t fx = int32_t(std::floor(x / valley.fieldSize)), fz = int32_t(std::floor(z / valley.fieldSize));
    // The floor above keeps the fields on both sides of 0 the same size, where a plain cast would
    // join two into one. The world number goes into the seed, so valleys do not repeat each
    // other's pattern.
    const uint32_t h = Hash(fx, fz, uint32_t(valley.world) + 1) % 7;
    // Of the seven values three give field, three meadow and one patch.
    return h < 3 ? DemoGround::kField : h < 6 ? DemoGround::kMeadow : DemoGround::kPatch;
}

std::array<uint8_t, 3> GroundColour(const DemoValley& valley, DemoGround kind, int shade) {
    const std::array<uint8_t, 3>& c = valley.ground[size_t(kind)];
    std::array<uint8_t, 3> out{};
    // Each shade adds 4 to a channel, 28 at most, and the sum stops at 255 so that the snow's 245
    // does not wrap round to black.
    for (int k = 0; k < 3; ++k) out[size_t(k)] = uint8_t(std::min(255, int(c[size_t(k)]) + std::clamp(shade, 0, 7) * 4));
    return out;
}

// Only peaks count: lakes, mounds and towers do not block a way. The clearance is added to each
// peak's radius, so it is the room left beyond the foot.
bool WayIsClear(const DemoValley& valley, float x0, float z0, float x1, float z1, float clearance) {
    for (const DemoPeak& p : valley.peaks)
        if (SegmentDistance(p.x, p.z, x0, z0, x1, z1) < p.radius + clearance) return false;
    return true;
}

// The valley's origin falls in the middle of the picture, x runs to the right and z upward. The
// factor is pixels per world unit and must not be 0; at 0.05 each pixel covers 20 units. Ground is
// painted first and the relief over it.
std::vector<uint16_t> ValleyPicture(const DemoValley& valley, int width, int height, float factor) {
    std::vector<uint16_t> pixels(size_t(width) * size_t(height));
    const float perPixel = 1.0f / factor;
    for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px) {
            // Half a pixel is added so that the ground is sampled at the pixel's middle, not its
            // corner.
            const float x = (float(px) + 0.5f - float(width) * 0.5f) * perPixel;
            const float z = (float(height) * 0.5f - float(py) - 0.5f) * perPixel;
            const DemoGround kind = GroundAt(valley, x, z);
            const std::array<uint8_t, 3> g = GroundColour(valley, kind, 3);
            std::array<int, 3> c = {g[0], g[1], g[2]};
            // A faint grid every thousand units: distance at a glance.
            const float gx = std::fabs(std::remainder(x, 1000.0f)), gz = std::fabs(std::remainder(z, 1000.0f));
            // The remainder measures to the nearest multiple of 1000 on either side, and half a
            // pixel as the limit keeps the lines about one pixel thin at any scale.
            if (gx < perPixel * 0.5f || gz < perPixel * 0.5f) Blend(c, {0, 0, 0}, 0.25f);
            pixels[size_t(py) * size_t(width) + size_t(px)] = Pixel555(c);
        }
    auto disc = [&](float x, float z, float radius, auto colourAt) {
        const float cx = float(width) * 0.5f + x * factor, cy = float(height) * 0.5f - z * factor;
        // At least 1.5 pixels, so that a tower of radius 40 still shows on a small map.
        const float r = std::max(1.5f, radius * factor);
        for (int py = int(cy - r) - 1; py <= int(cy + r) + 1; ++py)
            for (int px = int(cx - r) - 1; px <= int(cx + r) + 1; ++px) {
                // Discs near the border run past it; their outside pixels must be skipped before
                // the index is worked out, or they would land in another row or outside the list.
                if (px < 0 || py < 0 || px >= width || py >= height) continue;
                const float dx = (float(px) + 0.5f - cx) / r, dy = (float(py) + 0.5f - cy) / r;
                if (dx * dx + dy * dy > 1.0f) continue;
                // Each disc paints over what is there, so the order of the loops below decides
                // what is seen where shapes overlap. The colour function gets its place in the
                // disc, from -1 to 1 each way.
                pixels[size_t(py) * size_t(width) + size_t(px)] = Pixel555(colourAt(dx, dy));
            }
    };
    // The relief: mounds faintly, the mountains lit from the north-west.
    for (const DemoMound& m : valley.mounds)
        disc(m.x, m.z, 110.0f * m.scale, [&](float dx, float dy) { return Scaled(valley.mound, 0.95f - 0.15f * (dx - dy)); });
    for (const DemoPeak& p : valley.peaks)
        disc(p.x, p.z, p.radius, [&](float dx, float dy) {
            // The light shifts by at most about 0.5 across the disc. The inner 0.3 of the radius
            // gets a quarter more and reads as a summit, and spires are a little brighter all
            // over.
            const float light = 1.05f - 0.35f * (dx - dy) + (p.spire ? 0.1f : 0.0f);
            return Scaled(valley.rock, std::sqrt(dx * dx + dy * dy) < 0.3f ? light + 0.25f : light);
        });
    for (const DemoSpot& t : valley.towers)
        disc(t.x, t.z, 40.0f, [&](float, float) { return Scaled(valley.stone, 1.1f); });
    // Deposits come last, so no mound, mountain or tower can hide one on the map.
    for (const DemoDepositPlace& d : valley.deposits) {
        const DemoDepositKind& kind = DemoDepositKindOf(d.resource);
        const std::array<float, 3> colour = {kind.colour[0], kind.colour[1], kind.colour[2]};
        // A deposit is drawn at twice its scale but never under 70 units, larger than it stands,
        // so that it can be found. Its outer quarter is darkened to set it off from ground of a
        // like colour.
        disc(d.x, d.z, std::max(70.0f, d.scale * 2.0f), [&](float dx, float dy) {
            return std::sqrt(dx * dx + dy * dy) > 0.75f ? Scaled(colour, 0.45f) : Scaled(colour, 1.0f);
        });
    }
    return pixels;
}

std::vector<DemoValleyPicture> DemoValleyPictures() {
    std::vector<DemoValleyPicture> pictures;
    // The map's size at 640 x 480, where the front end draws it.
    const int width = kMapRect.right - kMapRect.left, height = kMapRect.bottom - kMapRect.top;
    std::set<int> drawn;
    for (const DemoValley& v : DemoValleys()) {
        // Valleys that share a label (the fortress world has the queens'
        // picture) show the first's.
        const int label = ValleyPictureLabel(v.world);
        // The valleys come in world order, so the one with the lowest world number gives the
        // picture for a shared label.
        if (!drawn.insert(label).second) continue;
        // One factor serves both directions, so round shapes stay round on the map.
        const float factor = ValleyMapScaleOf(v.world).scaleX * kMapWorldScale;
        pictures.push_back({label, width, height, ValleyPicture(v, width, height, factor)});
    }
    return pictures;
}

// Gives one sentence for each broken rule, and an empty list when all are kept. It looks at the
// list it is given, not at DemoValleys, so a layout can be tried without being installed.
std::vector<std::string> DemoValleyFaults(const std::vector<DemoValley>& valleys) {
    std::vector<std::string> faults;
    // A wrong count is noted but does not stop the rest, so one run shows everything.
    if (int(valleys.size()) != kWorldCount)
        faults.push_back(std::to_string(valleys.size()) + " valleys for " + std::to_string(kWorldCount) + " worlds");
    // The labels the fortress AI looks deposits up by.
    std::set<std::string> known;
    for (const DemoDepositPlace& d : DemoDepositPlaces()) known.insert(d.label);
    std::set<std::string> names;
    for (size_t i = 0; i < valleys.size(); ++i) {
        const DemoValley& v = valleys[i];
        const std::string at = "valley " + std::to_string(i) + ": ";
        auto fault = [&](const std::string& what) { faults.push_back(at + what); };
        if (v.world != int(i)) fault("stands at the wrong world");
        // The name is put into the set only when it is not empty, so two nameless valleys are both
        // reported for having none.
        if (v.name.empty() || !names.insert(v.name).second) fault("no name of its own");
        auto inside = [](float x, float z, float margin) {
            // The ground is taken as 3000 to each side of the origin. The margin is the shape's
            // own radius, so its whole foot has to fit and not only its middle.
            return std::fabs(x) + margin <= 3000.0f && std::fabs(z) + margin <= 3000.0f;
        };
        std::set<std::string> labels;
        for (const DemoDepositPlace& d : v.deposits) {
            if (!known.count(d.label)) fault("a deposit labelled " + d.label + ", which the fortress AI does not know");
            if (!labels.insert(d.label).second) fault("two deposits labelled " + d.label);
            if (!inside(d.x, d.z, d.scale)) fault("the deposit " + d.label + " off the ground");
            // Only the deposit's middle is held against the lake; its foot may reach into the
            // water.
            if (OverLake(v, d.x, d.z)) fault("the deposit " + d.label + " in the lake");
            // The same point given twice turns the way into a spot. A mountain's foot has to stay
            // 60 units clear of the hill's own scale.
            if (!WayIsClear(v, d.x, d.z, d.x, d.z, d.scale + 60.0f))
                fault("the deposit " + d.label + " under a mountain");
        }
        for (const DemoPeak& p : v.peaks)
            if (!inside(p.x, p.z, p.radius)) fault("a mountain off the ground");
        // Ten units of slack keep a tooth that stands right at the edge from counting as a block:
        // for the 720 pass a peak of 150 may come as near as 500, while Ridge clears 510 along its
        // line.
        for (const DemoPass& p : v.passes)
            if (!WayIsClear(v, p.x, p.z, p.x, p.z, p.width * 0.5f - 10.0f))
                fault("a pass closed by a mountain at " + std::to_string(int(p.x)) + ", " + std::to_string(int(p.z)));
        // The same 110 units to a scale of 1 that ValleyPicture draws a mound with; change the two
        // together.
        for (const DemoMound& m : v.mounds)
            if (!inside(m.x, m.z, 110.0f * m.scale)) fault("a mound off the ground");
        for (const DemoSpot& s : {v.wind, v.fog})
            if (!inside(s.x, s.z, 0.0f)) fault("a marker off the ground");
        // Only the lake's middle has to be on the ground, so its edges may run under the rim or
        // past the border without a word here.
        if (v.lake.kind != DemoLakeKind::kNone && !inside(v.lake.x, v.lake.z, 0.0f)) fault("a lake off the ground");
    }
    return faults;
}

}  // namespace velmora::demo
