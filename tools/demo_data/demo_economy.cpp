#include "demo_economy.h"

#include "demo_arms.h"
#include "demo_gathering.h"
#include "fort/fort_file.h"

namespace velmora::demo {

namespace {

// By role. The weights the game trades resources at (crystal 4, ore 1,
// rock 9) make rock the dearest: most rows ask little of it.
constexpr DemoCost kArmourCost{0.0f, 60.0f, 3.0f};
constexpr DemoCost kGunCost{40.0f, 120.0f, 2.0f};
constexpr DemoCost kGeneratorCost{60.0f, 90.0f, 0.0f};
constexpr DemoCost kDriveCost{30.0f, 180.0f, 4.0f};
constexpr DemoCost kRepairCost{80.0f, 60.0f, 2.0f};
constexpr DemoCost kDrillCost{15.0f, 140.0f, 0.0f};
constexpr DemoCost kMissileCost{400.0f, 800.0f, 50.0f};
constexpr DemoCost kNothing{};

// Low, medium, high.
constexpr DemoCost kStartingStocks[kDemoResourceChoices] = {
    {120.0f, 250.0f, 15.0f}, {250.0f, 500.0f, 30.0f}, {350.0f, 700.0f, 45.0f}};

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

DemoCost DemoStartingStocks(int choice) {
    if (choice < 0) choice = 0;
    if (choice >= kDemoResourceChoices) choice = kDemoResourceChoices - 1;
    return kStartingStocks[choice];
}

}  // namespace velmora::demo
