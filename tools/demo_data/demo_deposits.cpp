#include "demo_deposits.h"

#include <cmath>

#include "demo_gathering.h"
#include "support/gamedata_writer.h"

namespace velmora::demo {

namespace {

namespace g = test::gamedata;

constexpr float kDepositPi = 3.14159265358979f;

// Every kind wears down at the same pace under a drill (the same hit
// points); what it sheds is about the same worth at the weights the game
// trades at (crystal 4, ore 1, rock 9): 3000 ore, 700 crystal, 300 rock,
// so that a drill gathers each resource at about the same worth a second
// (some 47 ore, 11 crystal or 5 rock). Debris classes: 4 every piece
// crystal, 2 every piece ore, 1 every piece rock. A hill does not wear
// itself down while a fortress is near: what that sheds comes out at the
// hill's foot, below the deck, and falls to the ground, where no fortress
// catches it; the drill gets all a hill holds.
// Each model is drawn to its radius times this share of its scale: the
// ore hill's cone reaches out to its full radius, the crystal spires to
// four fifths of it, the rock block's corners to all of it.
constexpr float kOreReach = 1.0f, kCrystalReach = 0.8f, kRockReach = 1.0f;
constexpr float kNoSelfWear = 0.0f;
const std::vector<DemoDepositKind> kKinds = {
    {DemoResource::kCrystal, "CrystalDeposit", "Crystal", "crysthill", {0.55f, 0.8f, 0.95f}, 6000.0f, 700.0f, 4.0f,
     5000.0f, kNoSelfWear, kDemoDrillToolLength / kCrystalReach},
    {DemoResource::kOre, "OreDeposit", "Ore", "orehill", {0.9f, 0.75f, 0.1f}, 6000.0f, 3000.0f, 2.0f, 5000.0f,
     kNoSelfWear, kDemoDrillToolLength / kOreReach},
    {DemoResource::kRock, "RockDeposit", "Rock", "rockhill", {0.42f, 0.4f, 0.45f}, 6000.0f, 300.0f, 1.0f, 5000.0f,
     kNoSelfWear, kDemoDrillToolLength / kRockReach},
};

// A place on a ring round the middle of the valley, for a hill of the
// resource at its kind's scale.
DemoDepositPlace OnRing(DemoResource resource, float radius, float degrees, const char* label) {
    const float a = degrees * kDepositPi / 180.0f;
    float scale = 1.0f;
    for (const DemoDepositKind& k : kKinds)
        if (k.resource == resource) scale = k.scale;
    return DemoDepositPlace{resource, radius * std::cos(a), radius * std::sin(a), scale, label};
}

// The starts lie 1000 out: the player's at 90 degrees, the computers' at
// 225, 270 and 315. Ore on each way in, a quarter of the way (the player's
// 350 ahead of its start) and in the middle; crystal and rock beside the
// middle and out on the two sides, between the player's half of the
// valley and the computers'.
const std::vector<DemoDepositPlace> kPlaces = {
    OnRing(DemoResource::kOre, 650.0f, 90.0f, "ORE1"),
    OnRing(DemoResource::kOre, 650.0f, 210.0f, "ORE2"),
    OnRing(DemoResource::kOre, 650.0f, 330.0f, "ORE3"),
    OnRing(DemoResource::kOre, 250.0f, 270.0f, "ORE4"),
    OnRing(DemoResource::kCrystal, 250.0f, 30.0f, "CRYSTAL1"),
    OnRing(DemoResource::kCrystal, 800.0f, 170.0f, "CRYSTAL2"),
    OnRing(DemoResource::kRock, 250.0f, 150.0f, "ROCK1"),
    OnRing(DemoResource::kRock, 800.0f, 10.0f, "ROCK2"),
};

}  // namespace

const std::vector<DemoDepositKind>& DemoDepositKinds() { return kKinds; }

const DemoDepositKind& DemoDepositKindOf(DemoResource resource) {
    for (const DemoDepositKind& k : kKinds)
        if (k.resource == resource) return k;
    return kKinds.front();
}

const std::vector<DemoDepositPlace>& DemoDepositPlaces() { return kPlaces; }

void AddDemoDepositEntries(test::GameDataWriter& data) {
    for (const DemoDepositKind& k : kKinds) {
        const int e = data.AddWorld(data.AddString(k.entry));
        data.SetWorldF32(e, g::kWorldHitPoints, k.hitPoints);
        const float params[4] = {k.debrisClass, k.salvage, k.selfWearMs, k.selfWear};
        for (int p = 0; p < 4; ++p) data.SetWorldF32(e, g::kWorldTypeParams + 4 * size_t(p), params[p]);
    }
}

}  // namespace velmora::demo
