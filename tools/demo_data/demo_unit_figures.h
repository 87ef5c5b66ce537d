// What the unit library and the build mode's field pages show of each unit
// row beside its tech level, costs and hit points: the figures of its
// role, each worked out from the values the game plays the row by
// (demo_arms.h, demo_gathering.h), so that what a player reads is what the
// unit does. A figure of 0 is not shown.
//  - ENERGY SUPPLY and ENERGY DEMAND: what it generates and what it draws
//    a tick, counted ten times over as the information panel's SUPPLY and
//    DEMAND rows count them; ENERGY CAPACITY: the energy it holds;
//    ENERGY THRESHOLD: the energy it waits for before it fires on command.
//  - ATTACK DAMAGE: the damage of one attack (its shot's damage times the
//    shots of a volley); ATTACK RANGE: from its nearest reach (rounded up
//    to a whole one) to its farthest, as its turret takes aim by itself at
//    a fortress at the flying height (a missile: its reach); ATTACK
//    ANGLE: the degrees its weapon
//    covers; ACTION DELAY: the ticks from one attack to the next (its
//    reload, or the charge of a volley); ACTION ENERGY: the energy an
//    attack spends.
//  - THRUST STRENGTH, REPAIR STRENGTH: the power it adds to the fortress's
//    drive or to its repairs.
#pragma once

#include <cstdint>

namespace velmora::test {
class GameDataWriter;
}

namespace velmora::demo {

// The stat block's words, in the record's order.
struct DemoUnitFigures {
    int32_t attackDamage = 0;
    int32_t shieldStrength = 0;
    int32_t repairStrength = 0;
    int32_t thrustStrength = 0;
    int32_t rotationStrength = 0;
    int32_t actionEnergy = 0;
    int32_t energyDemand = 0;
    int32_t energySupply = 0;
    int32_t energyCapacity = 0;
    int32_t energyThreshold = 0;
    int32_t actionDelay = 0;
    int32_t rangeNearest = 0;
    int32_t rangeFarthest = 0;
    int32_t attackAngle = 0;
};

// How many times over the supply and demand of a tick are shown.
inline constexpr float kDemoShownEnergyRate = 10.0f;

DemoUnitFigures DemoFiguresOf(int row);

// Writes every row's figures into its stat block.
void SetDemoUnitFigures(test::GameDataWriter& data);

}  // namespace velmora::demo
