// The demo's economy: what every unit row and every hex costs in crystal,
// ore and rock, and what a skirmish fortress starts with. The stocks are
// small beside the costs: a player who only spends what the fortress
// starts with soon runs out, and the dearest unit (the missile battery)
// asks for more of every resource than any start gives. Gathering (the
// deposits of each resource, see demo_deposits.h) buys it.
#pragma once

#include "demo_arms.h"

namespace velmora::demo {

// An amount of each resource, in the order the unit records keep them.
struct DemoCost {
    float crystal = 0.0f;
    float ore = 0.0f;
    float rock = 0.0f;
};

// What a unit row costs, by what the row does (demo_arms.h, the drill of
// demo_gathering.h): armour is cheap ore and a little rock, the guns and
// generators cost crystal and ore, the drill mostly ore, the missile
// battery a great deal of all three. The command rows come with a design
// and are never built: they cost nothing.
DemoCost DemoUnitCost(int row);

// What a hex and a fortified hex cost (the fortress tuning's words).
inline constexpr DemoCost kDemoHexCost{0.0f, 10.0f, 1.0f};
inline constexpr DemoCost kDemoFortifiedHexCost{2.0f, 20.0f, 3.0f};

// What a skirmish player buys to arm for the fight, which the prices are
// balanced on: the missile battery no start can buy, two more cannons
// (rows 2 and 4: every gun row costs the same) and a generator to charge
// them, four armour, and a dozen hexes to place them on, four of them
// fortified. Each entry is a unit row (the battery's, a cannon's, a
// generator's, an armour's), or a hex, and how many.
inline constexpr int kDemoHexPurchase = -1, kDemoFortifiedHexPurchase = -2;
struct DemoPurchase {
    int row;
    int count;
};
inline constexpr DemoPurchase kDemoArming[] = {
    {kDemoMissileRow, 1}, {2, 2}, {3, 1}, {1, 4}, {kDemoHexPurchase, 8}, {kDemoFortifiedHexPurchase, 4},
};
// What the arming costs in all.
DemoCost DemoArmingCost();

// The choices of the set-up's "Resources" (the first option of a mission
// list entry): low, medium (the skirmish's default) and high.
inline constexpr int kDemoResourceChoices = 3;
// What the skirmish gives every fortress to start with, by that choice;
// the script writes it over what a design's budget would leave.
DemoCost DemoStartingStocks(int choice);

}  // namespace velmora::demo
