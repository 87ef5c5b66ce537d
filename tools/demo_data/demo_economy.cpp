#include "demo_economy.h"

#include "demo_arms.h"
#include "demo_gathering.h"
#include "fort/fort_file.h"

namespace velmora::demo {

namespace {

// By role, each priced so that the three resources matter alike in what a
// player buys (kDemoArming): a drill gathers each at about the same worth
// a second (some 47 ore, 11 crystal or 5 rock), and the weights the game
// trades at (crystal 4, ore 1, rock 9) are those worths, so the costs of
// the player's arming come to about the same worth, and the same time at
// the hills, in each. Armour is ore and rock, the guns and the drive ask
// for all three, the generator and the repair aid mostly crystal, the
// drill mostly ore, the missile battery a great deal of all three.
constexpr DemoCost kArmourCost{0.0f, 40.0f, 5.0f};
constexpr DemoCost kGunCost{25.0f, 100.0f, 10.0f};
constexpr DemoCost kGeneratorCost{35.0f, 60.0f, 6.0f};
constexpr DemoCost kDriveCost{20.0f, 150.0f, 8.0f};
constexpr DemoCost kRepairCost{45.0f, 50.0f, 8.0f};
constexpr DemoCost kDrillCost{10.0f, 120.0f, 5.0f};
constexpr DemoCost kMissileCost{300.0f, 1000.0f, 100.0f};
constexpr DemoCost kNothing{};

// Low, medium, high: each about 5, 11 and 16 seconds at a hill of each
// resource.
constexpr DemoCost kStartingStocks[kDemoResourceChoices] = {
    {60.0f, 250.0f, 25.0f}, {120.0f, 500.0f, 50.0f}, {180.0f, 750.0f, 75.0f}};

}  // namespace

DemoCost DemoUnitCost(int row) {
    if (row >= kCommandTypeFirst && row <= kCommandTypeLast) return kNothing;
    if (IsDemoMissileRow(row)) return kMissileCost;
    if (row == kDemoDrillRow) return kDrillCost;
    if (IsDemoGunRow(row)) return kGunCost;
    if (IsDemoGeneratorRow(row)) return kGeneratorCost;
    if (row == kDemoDriveRow) return kDriveCost;
    if (row == kDemoRepairRow) return kRepairCost;
    return kArmourCost;
}

DemoCost DemoArmingCost() {
    DemoCost sum;
    auto add = [&sum](const DemoCost& c, int count) {
        sum.crystal += c.crystal * float(count);
        sum.ore += c.ore * float(count);
        sum.rock += c.rock * float(count);
    };
    for (const DemoPurchase& p : kDemoArming)
        add(p.row == kDemoHexPurchase ? kDemoHexCost : p.row == kDemoFortifiedHexPurchase ? kDemoFortifiedHexCost
                                                                                        : DemoUnitCost(p.row),
            p.count);
    return sum;
}

DemoCost DemoStartingStocks(int choice) {
    if (choice < 0) choice = 0;
    if (choice >= kDemoResourceChoices) choice = kDemoResourceChoices - 1;
    return kStartingStocks[choice];
}

}  // namespace velmora::demo
