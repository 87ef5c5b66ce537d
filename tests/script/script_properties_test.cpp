/*
 * Checks the script variables by id, calling the getter and setter directly on a mission machine
 * without running any instructions. The first fixture supplies the machine, a current Fort and a
 * frozen clock, and the second, derived from it, adds the score, the interface and cleanup for a
 * network game. A test picks the target through the machine's current Fort, unit, object, player
 * or team, writes a variable, then compares the game state behind it with what reads back. Much of
 * that state is global, so the teardowns and some test bodies must put it back for the next test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
#include <memory>

#include "fort/fort.h"
#include "frontend/front_end_state.h"
#include "frontend/score/score_display.h"
#include "frontend/score/score_rules.h"
#include "gameui/menu_tree.h"
#include "gameui/tree/tree_state.h"
#include "gameui/game_screen_gui.h"
#include "network/net_game.h"
#include "network/stat_messages.h"
#include "platform/input/game_keys.h"
#include "scene/render_scene.h"
#include "scene/weather/weather_effect.h"
#include "game/game_clock.h"
#include "game/fort_parking.h"
#include "game/player_view.h"
#include "gameui/view_size_state.h"
#include "unit/moving_object.h"
#include "unit/unit_drops.h"
#include "game/unit_type.h"
#include "script/script_neighbours.h"
#include "script/script_variables.h"
#include "script/script_vm.h"
#include "script_fixture.h"
#include "platform/debug/call_trace.h"
#include "unit/fort_unit.h"
#include "unit/unit_actions.h"
#include "world/world_model.h"

namespace velmora::test {
namespace {

constexpr float kEps = 1e-4f;

// Fort variables act on the machine's current Fort, so fort_ is made current during setup. Tests
// of units and objects set the machine's other selections themselves.
class ScriptPropertiesTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        LoadYieldingScripts();
        mission_ = std::make_unique<ScriptVM>(nullptr);
        MissionMachine = mission_.get();
        fort_ = AddFort(100.0f, 200.0f);
        GiveAiMachine(fort_);
        vm().currentFort = fort_;
        savedClock_ = TheGameClock;
        // With a freeze count above zero the clock stands at frozenTime, so timed variables see
        // 50000 until a test moves it. The real clock is copied first and put back in TearDown.
        TheGameClock.freezeCount = 1;
        TheGameClock.frozenTime = 50000;
    }
    // Tests point CurrentPlayerView at a view on their own stack, so it must not survive them.
    // MissionMachine does not own the machine either; mission_ frees it later, when the fixture is
    // destroyed.
    void TearDown() override {
        TheGameClock = savedClock_;
        CurrentPlayerView = nullptr;
        MissionMachine = nullptr;
        ScriptFixture::TearDown();
    }
    ScriptVM& vm() { return *mission_; }
    float Get(uint16_t id) { return GetScriptVariable(mission_.get(), id); }
    void Set(uint16_t id, float v) { SetScriptVariable(mission_.get(), id, v); }

    std::unique_ptr<ScriptVM> mission_;
    Fort* fort_ = nullptr;
    GameClock savedClock_;
};

TEST_F(ScriptPropertiesTest, FortRowsStoreAndReadBack) {
    struct Case {
        uint16_t id;
        float write, read;
        float Fort::*field;  // checked when set
    } cases[] = {
        {0x52, 0.5f, 0.5f, nullptr},  {0x58, 12.0f, 12.0f, &Fort::crystal}, {0x59, 13.0f, 13.0f, &Fort::ore},
        {0x5a, 14.0f, 14.0f, &Fort::rock}, {0x61, -1.5f, -1.5f, nullptr}, {0x65, 2.0f, 2.0f, nullptr},
        {0x6c, 7.0f, 7.0f, nullptr},  {0x6d, 0.75f, 0.75f, &Fort::weaponFactor},
        {0x72, 33.0f, 33.0f, &Fort::targetDistance}, {0x89, 3.5f, 3.5f, &Fort::techLevel},
        {0xac, 0.5f, 0.5f, &Fort::appearScale}, {0xad, 0.1f, 0.1f, &Fort::appearRate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Set(c.id, c.write);
        EXPECT_NEAR(Get(c.id), c.read, kEps);
        if (c.field) {
            EXPECT_NEAR(fort_->*c.field, c.read, kEps);
        }
    }
    // Integer variables drop the fraction towards zero, so 2.9 reads 2 and -3.7 reads -3. 0x88
    // reads back as a signed byte, which turns 255 into -1.
    struct IntCase {
        uint16_t id;
        float write, read;
    } ints[] = {{0x71, 2.9f, 2.0f}, {0x73, 18.0f, 18.0f}, {0x81, -3.7f, -3.0f}, {0x87, 0.0f, 0.0f},
                {0x88, 255.0f, -1.0f}, {0xaa, 1.0f, 1.0f}, {0xab, 0.0f, 0.0f}, {0xba, 3.0f, 3.0f},
                {0x97, 5.0f, 1.0f}};
    for (const IntCase& c : ints) {
        SCOPED_TRACE(c.id);
        Set(c.id, c.write);
        EXPECT_EQ(Get(c.id), c.read);
    }
    // Variable 0x97 keeps the whole number it was given but reads as 1.0 for it, so the stored 5
    // shows just in the field. The 3 in lastAttacker came through 0xba.
    EXPECT_EQ(fort_->scriptWord, 5);
    EXPECT_EQ(fort_->lastAttacker, 3);
    // Read-only rows keep their value.
    fort_->boundingRadius = 30.12f;
    // The write of 999 has to be ignored without a trace. The radius is set beforehand so that
    // 0x5c has a value other than zero to keep.
    for (uint16_t id : {0x5c, 0x5e, 0x69, 0x8a, 0xae, 0xaf, 0xb9}) {
        SCOPED_TRACE(id);
        const float before = Get(id);
        Set(id, 999.0f);
        EXPECT_EQ(Get(id), before);
    }
    EXPECT_NEAR(Get(0x5c), 30.12f, kEps);
}

// Each goal has two forms that exclude each other. Writing 0x4e raises the enable 0x4d and writing
// 0x4c drops it again, while 0x51 and 0x4f do the same to 0x50.
TEST_F(ScriptPropertiesTest, SteeringGoalsSetTheirEnables) {
    Set(0x4e, 50.0f);
    EXPECT_EQ(Get(0x4d), 1.0f);
    Set(0x4c, 1.0f);
    EXPECT_EQ(Get(0x4d), 0.0f);
    EXPECT_EQ(Get(0x4c), 1.0f);
    Set(0x51, 1.0f);
    EXPECT_EQ(Get(0x50), 1.0f);
    Set(0x4f, 2.0f);
    EXPECT_EQ(Get(0x50), 0.0f);
    // A new waypoint coordinate cuts the countdown to zero, so the rest of a count begun for the
    // old waypoint is not waited out.
    fort_->ai.routeCountdown = 5;
    Set(0x54, 10.0f);
    EXPECT_EQ(fort_->ai.routeCountdown, 0);
    EXPECT_EQ(Get(0x54), 10.0f);
}

TEST_F(ScriptPropertiesTest, PositionWritesSnapTheFollowingView) {
    PlayerView view;
    view.Attach(fort_, true);
    CurrentPlayerView = &view;
    // A position write sets the previous position and the attached view's focus along with the
    // current one. If one of them lagged behind, the jump would look like movement.
    Set(0x5d, 321.0f);
    Set(0x5f, -45.0f);
    EXPECT_EQ(fort_->x, 321.0f);
    EXPECT_EQ(fort_->previousX, 321.0f);
    EXPECT_EQ(view.focusX, 321.0f);
    EXPECT_EQ(view.focusZ, -45.0f);
    Set(0x5b, 1.0f);
    EXPECT_EQ(fort_->previousHeading, 1.0f);
    // Speed is a velocity along the heading; the speed field stays.
    fort_->speed = 3.0f;
    Set(0x60, 10.0f);
    // Heading 0 points along +z, so heading 1.0 splits a speed of 10 into about 8.41 in x and 5.40
    // in z. Reading the variable gives the speed field instead, which is why 3.0 comes back and
    // not 10.
    EXPECT_NEAR(fort_->velocityX, 10.0f * std::sin(1.0f), 1e-2f);
    EXPECT_NEAR(fort_->velocityZ, 10.0f * std::cos(1.0f), 1e-2f);
    EXPECT_EQ(Get(0x60), 3.0f);
}

TEST_F(ScriptPropertiesTest, AlarmPlaysOnceAndCountsDown) {
    Set(0x85, 1.0f);
    // Raising an alarm that is already on must not start the sound a second time.
    Set(0x85, 1.0f);
    ASSERT_EQ(RecordedCalls().sounds.size(), 1u);
    EXPECT_EQ(RecordedCalls().sounds[0].soundClass, 154);
    EXPECT_EQ(fort_->alarmTimes[0], 50000);
    EXPECT_EQ(fort_->alarmTimes[1], 50000);
    EXPECT_EQ(Get(0x85), 1.0f);
    // The alarm began at 50000 and has 10000 to run, so it reads 0 once the clock shows 60000.
    // Writing 0x86 sets a new remainder, here 2500, and writing 0.0 to 0x85 ends the alarm.
    EXPECT_EQ(Get(0x86), 10000.0f);
    TheGameClock.frozenTime = 60000;
    EXPECT_EQ(Get(0x86), 0.0f);
    Set(0x86, 2500.0f);
    EXPECT_EQ(Get(0x86), 2500.0f);
    Set(0x85, 0.0f);
    EXPECT_EQ(Get(0x85), 0.0f);
}

TEST_F(ScriptPropertiesTest, UnitRowsOfTheFort) {
    // A reading of 10.0 stands for no choice. It comes back for a Fort without units and again
    // below, when variable 0 names a preference row that does not exist.
    EXPECT_EQ(Get(0x91), 10.0f);  // no units
    EXPECT_EQ(Get(0x64), 1.0f);   // empty queue, no resources
    UnitType gun{}, wall{};
    gun.maxHitPoints = 100.0f;
    gun.category = 4;
    wall.maxHitPoints = 50.0f;
    wall.category = 1;
    FortUnit* a = AddUnit(fort_, &gun, 1.0f, 0.0f, 100.0f);
    FortUnit* b = AddUnit(fort_, &wall, 2.0f, 0.0f, 50.0f);
    AddUnit(fort_, &wall, 3.0f, 0.0f, 50.0f);
    EXPECT_EQ(Get(0x8a), 3.0f);
    EXPECT_EQ(Get(0x8b), 0.0f);
    EXPECT_EQ(Get(0x8c), 2.0f);  // class 1
    EXPECT_EQ(Get(0x8d), 1.0f);  // class 4
    // Variable 0 is an input to 0x91, so it has to be set before the read.
    vm().variables[0] = 9.0f;    // no preference row 9
    EXPECT_EQ(Get(0x91), 10.0f);
    vm().variables[0] = 0.0f;
    const float chosen = Get(0x91);
    EXPECT_TRUE(chosen == 2.0f || chosen == 5.0f);
    // Fort sums.
    fort_->unitHitPoints = 50.0f;
    fort_->unitMaxHitPoints = 200.0f;
    EXPECT_EQ(Get(0x6e), 0.25f);
    fort_->unitMaxHitPoints = 0.0f;
    EXPECT_EQ(Get(0x6e), 0.0f);
    // Energy write over every unit.
    a->energyCapacity = 10.0f;
    b->energyCapacity = 4.0f;
    Set(0x6f, 0.5f);
    EXPECT_EQ(a->energyLevel, 5.0f);
    EXPECT_EQ(b->energyLevel, 2.0f);
    // The control word reaches every unit as its auto-target setting, the
    // word the turret's search reads, and lets go of its current target.
    FortUnit elsewhere;
    b->currentTargetUnit = &elsewhere;
    Set(0x84, 3.0f);
    EXPECT_EQ(Get(0x84), 3.0f);
    EXPECT_EQ(a->targetSearchMode, 3u);
    EXPECT_EQ(b->targetSearchMode, 3u);
    EXPECT_EQ(b->currentTargetUnit, nullptr);
    // The health write stops after the first unit it destroys.
    std::vector<FortUnit*> units = Units(fort_);
    Set(0x6e, 0.0f);
    EXPECT_EQ(units[0]->hitPoints, 0.0f);
    EXPECT_EQ(units[0]->removalRequested, 1u);
    EXPECT_EQ(units[1]->hitPoints, 50.0f);
    EXPECT_EQ(units[2]->hitPoints, 50.0f);
}

TEST_F(ScriptPropertiesTest, AffordabilityOverTheQueue) {
    UnitType dear{};
    dear.cost[0] = 100.0f;
    fort_->buildOrders[0].type = &dear;
    // With no crystal the order cannot be paid for. Exactly the price of 100 is enough, so the
    // comparison includes equality.
    fort_->buildOrderCount = 1;
    EXPECT_EQ(Get(0x64), 0.0f);
    fort_->crystal = 100.0f;
    EXPECT_EQ(Get(0x64), 1.0f);
    Set(0x64, 4.0f);  // a script value nothing reads
    EXPECT_EQ(fort_->scriptValues[3], 4.0f);
}

TEST_F(ScriptPropertiesTest, FlagsReadTheDerivedWord) {
    // A Fort out of play keeps no steering flag: the bit is requested but
    // reads 0.0 until the Fort is present.
    fort_->requestedFlags = 0;
    // The derived word is brought into line with the cleared request first, so that no flag left
    // from setup can answer the reads below.
    fort_->UpdateFlags();
    Set(0x93, 1.0f);
    EXPECT_NE(fort_->requestedFlags & 0x200u, 0u);
    EXPECT_EQ(Get(0x93), 0.0f);
    // Making the Fort present derives the word again, so the steering bit requested earlier
    // appears without a second write to 0x93.
    Set(0x96, 1.0f);  // present
    EXPECT_EQ(Get(0x93), 1.0f);
    Set(0x92, 1.0f);
    EXPECT_EQ(Get(0x92), 1.0f);
    Set(0xa7, 1.0f);
    EXPECT_EQ(Get(0xa7), 1.0f);
}

TEST_F(ScriptPropertiesTest, BearingsAndDistances) {
    Fort* other = AddFort(100.0f, 300.0f);
    fort_->heading = 0.0f;
    other->heading = 0.0f;
    vm().targetFort = other;
    EXPECT_NEAR(Get(0x76), 100.0f, 0.5f);
    EXPECT_NEAR(Get(0x77), 0.0f, 1e-2f);           // straight ahead
    // The other Fort faces away along +z, so from its side this Fort lies half a turn off. That
    // angle may come out as plus or minus pi, hence the absolute value.
    EXPECT_NEAR(std::fabs(Get(0x78)), 3.14159f, 1e-2f);  // behind
    WorldObject o;
    o.position[0] = 200.0f;
    o.position[2] = 200.0f;
    vm().secondObject = &o;
    EXPECT_NEAR(Get(0x79), 100.0f, 0.5f);
    // The object lies towards +x, which is heading +pi/2. The bearing is the Fort's own heading
    // less that direction, 0 - pi/2, so a target on the +x side reads negative.
    EXPECT_NEAR(Get(0x7a), -1.5708f, 1e-2f);
    fort_->ai.waypoint[0] = 100.0f;
    fort_->ai.waypoint[2] = 250.0f;
    EXPECT_NEAR(Get(0x7e), 50.0f, 1e-3f);
    // Without a target these variables read 0.0, which a script cannot tell from a target straight
    // ahead.
    vm().targetFort = nullptr;
    vm().secondObject = nullptr;
    EXPECT_EQ(Get(0x76), 0.0f);
    EXPECT_EQ(Get(0x77), 0.0f);
    EXPECT_EQ(Get(0x7a), 0.0f);
    EXPECT_EQ(Get(0x7c), 0.0f);
}

TEST_F(ScriptPropertiesTest, ARemoteFortIsNotWritten) {
    // A Fort that is not authoritative here ignores script writes along with their side effects,
    // so the alarm stays silent too. Reads still work.
    fort_->authoritative = 0;
    Set(0x58, 50.0f);
    Set(0x85, 1.0f);
    EXPECT_EQ(fort_->crystal, 0.0f);
    EXPECT_TRUE(RecordedCalls().sounds.empty());
    fort_->crystal = 7.0f;
    EXPECT_EQ(Get(0x58), 7.0f);
}

TEST_F(ScriptPropertiesTest, ObjectRows) {
    WorldObject o;
    o.position[0] = 1.0f;
    o.position[1] = 2.0f;
    o.position[2] = 3.0f;
    o.rotation[1] = 0.5f;
    EXPECT_EQ(Get(0xc1), 0.0f);  // no current object
    vm().currentObject = &o;
    Set(0xbb, 9.0f);
    EXPECT_EQ(Get(0xbb), 1.0f);
    EXPECT_EQ(Get(0xbc), 2.0f);
    EXPECT_EQ(Get(0xbe), 0.5f);
    // The health is a fraction of the maximum and reads 0.0 while that is zero. The maximum
    // therefore has to be written first; then 0.25 of 200 gives 50 hit points.
    EXPECT_EQ(Get(0xc1), 0.0f);  // no maximum
    Set(0xc0, 200.0f);
    Set(0xc1, 0.25f);
    EXPECT_EQ(o.hitPoints, 50.0f);
    EXPECT_EQ(Get(0xc1), 0.25f);
    // A nonzero value, even a negative one, sets a flag. The two variables own bits 1 and 2, which
    // together make 3.
    Set(0xbf, -1.0f);
    Set(0xc2, 1.0f);
    EXPECT_EQ(o.structureFlags, 3u);
    Set(0xbf, 0.0f);
    EXPECT_EQ(Get(0xbf), 0.0f);
    Set(0xc3, 2.9f);
    Set(0xc6, 0.0f);
    Set(0xc8, 4.5f);
    EXPECT_EQ(o.team, 2);
    EXPECT_EQ(Get(0xc8), 4.5f);
}

TEST_F(ScriptPropertiesTest, UnitRows) {
    UnitType big{}, small{};
    big.maxHitPoints = 100.0f;
    big.scaleRangeFactor = 7.0f;
    big.cost[0] = 10.0f;
    big.cost[1] = 20.0f;
    big.cost[2] = 30.0f;
    big.category = 0x0d;
    big.repairRate = 1.0f;  // a repair factor of 1 heals one hit point
    small.maxHitPoints = 10.0f;
    small.scaleRangeFactor = 2.0f;
    FortUnit* u = AddUnit(fort_, &big, 5.0f, 6.0f, 40.0f);
    EXPECT_EQ(Get(0xcc), 0.0f);  // no current unit
    vm().currentUnit = u;
    EXPECT_EQ(Get(0xc9), 5.0f);
    EXPECT_EQ(Get(0xca), 6.0f);
    EXPECT_EQ(Get(0xcc), 0.4f);
    EXPECT_EQ(Get(0xd6), 5.0f);
    EXPECT_EQ(Get(0xd7), 7.0f);
    EXPECT_EQ(Get(0xd8), 60.0f);
    // A repair to full: the missing hit points are the repair factor, and
    // the script's repair is not paid for.
    fort_->crystal = fort_->ore = fort_->rock = 1000.0f;
    // The unit has 40 of 100 hit points, so the factor is 60, and at a repair rate of 1 it heals
    // exactly 60. The Fort holds 1000 of each resource so that a charge would show.
    Set(0xcc, 1.0f);
    EXPECT_EQ(u->hitPoints, 100.0f);
    EXPECT_FLOAT_EQ(fort_->crystal, 1000.0f);
    EXPECT_TRUE(RecordedCalls().sounds.empty());
    // Damage to nothing destroys it: the big sound, at its own Fort.
    Set(0xcc, 0.0f);
    ASSERT_EQ(RecordedCalls().sounds.size(), 1u);
    EXPECT_EQ(RecordedCalls().sounds[0].soundClass, 0);
    // The sound is placed in world coordinates, so the unit's own offset of 5 is added to the
    // Fort's x.
    EXPECT_NEAR(RecordedCalls().sounds[0].x, fort_->x + 5.0f, 1e-2f);
    EXPECT_EQ(u->removalRequested, 1u);
    EXPECT_EQ(u->lossFlag, 1u);
    FortUnit* s = AddUnit(fort_, &small, 0.0f, 0.0f, 10.0f);
    vm().currentUnit = s;
    Set(0xcc, 0.0f);
    // The type with scale factor 2 gets sound class 2, where the type with factor 7 got class 0,
    // so the sound follows the type's size.
    EXPECT_EQ(RecordedCalls().sounds.back().soundClass, 2);
    // State bits read inverted.
    Set(0xce, 1.0f);
    EXPECT_EQ(Get(0xce), 0.0f);
    Set(0xcf, 0.0f);
    EXPECT_EQ(Get(0xcf), 0.0f);
    // Both variables read 0.0 while the word holds their two bits, 0x04 and 0x20. The 1.0 written
    // to 0xce therefore does not read back as 1.0.
    EXPECT_EQ(s->stateWord, 0x24u);
    Set(0xd0, 1.0f);
    EXPECT_EQ(s->stateFlags & 4u, 4u);
    // The first control word is the unit's auto-target setting.
    FortUnit elsewhere;
    s->currentTargetUnit = &elsewhere;
    // This is the setting 0x84 hands to all units of a Fort, given here to one. It drops the
    // current target in the same way, so the next search starts fresh.
    Set(0xd2, 4.0f);
    EXPECT_EQ(s->targetSearchMode, 4u);
    EXPECT_EQ(Get(0xd2), 4.0f);
    EXPECT_EQ(s->currentTargetUnit, nullptr);
    // The variable reads the unit's own field and not a copy kept for scripts, so a change made
    // elsewhere shows at once.
    s->targetSearchMode = 2;  // as a jewel sets it
    EXPECT_EQ(Get(0xd2), 2.0f);
    Set(0xd4, 2.0f);
    Set(0xdc, 1.25f);
    EXPECT_EQ(Get(0xd4), 2.0f);
    EXPECT_EQ(Get(0xdc), 1.25f);
    s->energyCapacity = 8.0f;
    Set(0xcd, 0.5f);
    EXPECT_EQ(Get(0xcd), 0.5f);
    EXPECT_EQ(Get(0xd3), 0.0f);
}

// Firing needs bit 0 of the state flags, energy at full capacity and charge for at least one shot.
// An energy of 9 out of 10 is already too little.
TEST_F(ScriptPropertiesTest, UnitFireNeedsAllThreeConditions) {
    UnitType gun{};
    gun.maxHitPoints = 10.0f;
    gun.weaponFlags = 0xc00000;
    gun.familyAAction = 3;
    FortUnit* u = AddUnit(fort_, &gun, 0.0f, 0.0f, 10.0f);
    vm().currentUnit = u;
    u->energyCapacity = 10.0f;
    u->chargePerShot = 1.0f;
    u->weaponCharge = 2.5f;
    struct Case {
        const char* what;
        uint32_t flags;
        float energy;
        bool fires;
    } cases[] = {{"flag clear", 0, 10.0f, false}, {"energy short", 1, 9.0f, false}, {"all met", 1, 10.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        u->stateFlags = c.flags;
        u->energyLevel = c.energy;
        u->weaponCharge = 2.5f;
        // The slot and the charge are reset for every case, otherwise an earlier shot could pass
        // for this one.
        u->actionUpdate[7] = nullptr;
        // The write itself is the trigger and its value does not matter, so 0.0 fires as well.
        Set(0xd3, 0.0f);
        // Firing arms the family-A action in slot 7.
        EXPECT_EQ(u->actionUpdate[7], c.fires ? FamilyAAction(3).update : nullptr);
        // Firing spends the whole shots in the charge and keeps the rest: 2.5 at 1.0 per shot
        // leaves 0.5.
        EXPECT_NEAR(u->weaponCharge, c.fires ? 0.5f : 2.5f, 1e-5f);
        if (c.fires) {
            EXPECT_EQ(u->actionSlot, 7);
        }
    }
    u->weaponCharge = 0.5f;  // below one shot
    u->actionUpdate[7] = nullptr;
    Set(0xd3, 0.0f);
    EXPECT_EQ(u->actionUpdate[7], nullptr);
    // A type with the flags but no start routine has no shot to fire: its
    // charge is kept, as Space and ACTIVATE keep it.
    gun.familyAAction = 0;
    u->stateFlags = 1;
    u->energyLevel = 10.0f;
    u->weaponCharge = 2.5f;
    Set(0xd3, 0.0f);
    EXPECT_NEAR(u->weaponCharge, 2.5f, 1e-5f);
}

TEST_F(ScriptPropertiesTest, ViewRows) {
    // With no view to ask, the variable reads 0.0.
    EXPECT_EQ(Get(0xdd), 0.0f);
    PlayerView view;
    CurrentPlayerView = &view;
    Set(0xdd, -5.0f);
    Set(0xde, 0.5f);
    Set(0xdf, 1.5f);
    // The distance goes into the live view and into its first preset.
    EXPECT_EQ(view.distance, -5.0f);
    EXPECT_EQ(view.presetDistance[0], -5.0f);
    EXPECT_EQ(view.presetPitch[0], 0.5f);
    EXPECT_EQ(Get(0xde), 0.5f);
    EXPECT_EQ(Get(0xdf), 1.5f);
}

// Adds the global objects behind the score, interface, fog, weather and input variables. The score
// and the interface are members here, so the global pointers to them must be cleared before the
// fixture is destroyed.
class ScriptGlobalsTest : public ScriptPropertiesTest {
protected:
    void SetUp() override {
        ScriptPropertiesTest::SetUp();
        Score = &score_;
        TheGameScreenGui = &gui_;
        StatSends().clear();
    }
    void TearDown() override {
        // A test may leave a network game open. It would change how the statistics variables
        // behave in later tests, so it is closed here.
        if (TheNetGame) CloseNetGame(&TheNetGame);
        Score = nullptr;
        TheGameScreenGui = nullptr;
        DeleteWeatherEffect();
        FogControllerSetMode(0, -1.0f, -1.0f);
        ScriptFogStart = ScriptFogEnd = -1.0f;
        ScriptedInput.enabled = 0;
        ScriptedInput.keys = {};
        SceneFrameCount = 0;
        ScriptPropertiesTest::TearDown();
    }
    ScoreScreen score_;
    GameScreenGui gui_;
};

TEST_F(ScriptGlobalsTest, FogAndWeather) {
    FogControllerSetMode(0, -1.0f, -1.0f);
    Set(0xf0, 100.0f);
    Set(0xf1, 400.0f);
    EXPECT_EQ(FogControllerMode(), 0) << "the distances wait for the mode";
    // Writing the mode hands the stored distances to the fog controller, so a script has to write
    // them first.
    Set(0xef, 1.0f);
    EXPECT_EQ(FogControllerMode(), 1);
    EXPECT_EQ(FogControllerStart(), 100.0f);
    EXPECT_EQ(FogControllerEnd(), 400.0f);
    Set(0xf0, -1.0f);
    Set(0xf1, -2.0f);
    Set(0xef, 2.0f);
    EXPECT_EQ(Get(0xef), 2.0f);
    // Negative distances ask for the haze defaults.
    EXPECT_EQ(FogControllerStart(), 680.0f);
    EXPECT_EQ(FogControllerEnd(), 750.0f);
    // This switch creates and deletes the effect itself, so the density is written while the
    // effect exists.
    Set(0xed, 1.0f);
    ASSERT_NE(TheWeatherEffect, nullptr);
    Set(0xee, 0.5f);
    EXPECT_EQ(Get(0xee), 0.5f);
    Set(0xed, 0.0f);
    EXPECT_EQ(TheWeatherEffect, nullptr);
}

TEST_F(ScriptGlobalsTest, ScriptedInputAndInterface) {
    Set(0xf6, 1.0f);
    // The key code 0x20 is 32 and fits in a byte. 300 does not, and keeps 300 - 256 = 44.
    Set(0xf7, 0x20);
    Set(0xfa, 300.0f);
    EXPECT_EQ(ScriptedInput.enabled.load(), 1u);
    EXPECT_EQ(Get(0xf7), 32.0f);
    EXPECT_EQ(Get(0xfa), 44.0f);  // low 8 bits, unsigned
    Set(0xfc, 3.0f);
    // 0xfc selects the slot and 0xfd writes it. The byte holds 200 but reads back signed, as 200 -
    // 256 = -56.
    Set(0xfd, 200.0f);
    EXPECT_EQ(gui_.selectionBytes[3], 200);
    EXPECT_EQ(Get(0xfd), -56.0f);
    // An index outside the table is stored but is no target.
    for (float index : {-1.0f, float(GameScreenGui::kSelectionByteCount), 100000.0f}) {
        SCOPED_TRACE(index);
        Set(0xfc, index);
        EXPECT_EQ(Get(0xfc), index);
        Set(0xfd, 7.0f);
        EXPECT_EQ(Get(0xfd), 0.0f);
    }
}

TEST_F(ScriptGlobalsTest, ActionsReadZero) {
    MenuTreeItem forts{MenuTreeRootTag{}};
    auto* branch = new MenuTreeItem(&forts, nullptr);
    branch->flags = kTreeHasChildren | kTreeExpanded;
    new MenuTreeItem(branch, nullptr);
    // The global root points at an item on this test's stack, so it is cleared again at the end.
    MenuTreeRoots[kFortsRoot] = &forts;
    UnitType t{};
    FortUnit* u = AddUnit(fort_, &t, 0.0f, 0.0f, 1.0f);
    u->underConstruction = 1;
    u->weaponCharge = 3.0f;
    PlayerView view;
    view.Attach(fort_, true);
    CurrentPlayerView = &view;
    // Writing these variables starts an action, so a read must not. The view still follows the
    // Fort and the branch stays open.
    for (uint16_t id : {0xfe, 0xff, 0x100}) EXPECT_EQ(Get(id), 0.0f);
    EXPECT_EQ(view.followed, fort_);
    EXPECT_NE(branch->flags & kTreeExpanded, 0u);
    // Even 0.0 folds the branch, because the action hangs on the write and not on the value.
    Set(0x100, 0.0f);
    EXPECT_EQ(branch->flags & kTreeExpanded, 0u);
    // Rearm resets the view (its angle and attack camera back to the start)
    // and keeps the followed Fort.
    view.angle = 1.5f;
    view.attackCameraEnabled = 1;
    u->complete = 1;
    Set(0xff, 0.0f);
    EXPECT_EQ(view.angle, 0.0f);
    EXPECT_EQ(view.attackCameraEnabled, 0u);
    EXPECT_EQ(view.followed, fort_);
    // Rearming also ends construction, clears the complete mark and replaces the charge of 3 with
    // 5000.
    EXPECT_EQ(u->underConstruction, 0u);
    EXPECT_EQ(u->complete, 0u);
    EXPECT_EQ(u->weaponCharge, 5000.0f);
    MenuTreeRoots[kFortsRoot] = nullptr;
}

TEST_F(ScriptGlobalsTest, WorldResetClearsTheWorldTheTreeAndTheInterfaceRequests) {
    // The list is static so that the sink can reach it without a capture. It is emptied first
    // because it would keep its entries if the test ran again in the same process.
    static std::vector<std::string> calls;
    calls.clear();
    SetCallTraceSink([](const char* routine, const void*) { calls.push_back(routine); });
    MovingObjectList free;
    MovingObject shot(&ActiveObjects[kEffectPool], &free);
    shot.Activate();
    // Every value set here differs from the one expected after the reset, so a field the reset
    // passed over would show.
    vm().messageIndex = 3;
    vm().messageLines[0][0] = 'x';
    gui_.fullRedraw = 0;
    FiringArcDisplay = 0;
    TheViewSizeState.requestedMode = 2;
    TheViewSizeState.requestedStep = 4;
    SceneFrameCount = 77;
    // The tree must not exist yet, otherwise the check after the reset could not tell a new tree
    // from an old one.
    ASSERT_EQ(MenuTreeRoots[kFortsRoot], nullptr);
    // The reset empties the Fort list, so fort_ must not be used from here on.
    Set(0xfe, 1.0f);
    EXPECT_EQ(TheFortList.first, nullptr);
    SetCallTraceSink(nullptr);
    // The tree is built anew: its roots exist, the forts' root without rows.
    ASSERT_NE(MenuTreeRoots[kFortsRoot], nullptr);
    EXPECT_EQ(MenuTreeRoots[kFortsRoot]->firstChild, nullptr);
    // The reset built this tree, and nothing in the fixtures takes it down. Left standing, it
    // would break the check for an empty root when the test is repeated.
    DestroyMenuTree();
    EXPECT_EQ(ActiveObjects[kEffectPool].head, nullptr);
    EXPECT_EQ(shot.active, 0u);
    EXPECT_EQ(vm().messageIndex, 0);
    EXPECT_EQ(vm().messageLines[0][0], 0);
    EXPECT_EQ(gui_.fullRedraw, 1);
    EXPECT_EQ(FiringArcDisplay, 1);
    EXPECT_EQ(TheViewSizeState.requestedMode, 0);
    EXPECT_EQ(TheViewSizeState.requestedStep, 0);
    EXPECT_EQ(SceneFrameCount, 0);
    TheViewSizeState = ViewSizeState{};
    FiringArcDisplay = 0;
}

TEST_F(ScriptGlobalsTest, RearmRestartsTheDropAccumulators) {
    // A value other than zero in each accumulator lets the test see that the rearm reaches all of
    // them.
    for (float& a : ResourceDropAccumulators) a = 12.5f;
    Set(0xff, 1.0f);
    for (float a : ResourceDropAccumulators) EXPECT_EQ(a, 0.0f);
}

TEST_F(ScriptGlobalsTest, TheScreenPointerAndTheParkedFort) {
    // The pointer: element 40 at the fractions of variables 0 and 1.
    TheView3DRect = View3DRect{};
    vm().variables[0] = 0.5f;
    vm().variables[1] = 0.25f;
    // The element number is the written value, while the place inside it comes from variables 0
    // and 1, so those must be set first. Half across and a quarter down give 319 and 119.
    Set(0xfb, 40.0f);
    EXPECT_EQ(ScriptedInput.cursorTargetX, 319);
    EXPECT_EQ(ScriptedInput.cursorTargetY, 119);
    Set(0xfb, 42.0f);  // no such element: the pointer stays
    EXPECT_EQ(ScriptedInput.cursorTargetX, 319);
    GameMousePos.x = 319;
    GameMousePos.y = 119;
    // Reading asks whether the mouse has reached the target, so it gives 1.0 at 319, 119 and 0.0
    // elsewhere.
    EXPECT_EQ(Get(0xfb), 1.0f);
    GameMousePos.x = 0;
    GameMousePos.y = 0;
    EXPECT_EQ(Get(0xfb), 0.0f);
    // The parked fortress: 1.0 parks the followed Fort, 0.0 puts it back.
    PlayerView view;
    view.Attach(fort_, true);
    CurrentPlayerView = &view;
    fort_->x = 30.0f;
    EXPECT_EQ(Get(0x101), 0.0f);
    // Parking moves the Fort out to x = 10000 and remembers where it stood, so that 0.0 can bring
    // it back to 30.
    Set(0x101, 1.0f);
    EXPECT_EQ(Get(0x101), 1.0f);
    EXPECT_EQ(fort_->x, 10000.0f);
    Set(0x101, 0.0f);
    EXPECT_EQ(Get(0x101), 0.0f);
    EXPECT_EQ(fort_->x, 30.0f);
    CurrentPlayerView = nullptr;
    // The record is global, so it is blanked before the next test.
    ParkedFort = ParkedFortRecord{};
}

TEST_F(ScriptGlobalsTest, StatisticsRows) {
    vm().playerIndex = 1;
    vm().teamIndex = 2;
    Set(0x103, 7.9f);
    EXPECT_EQ(ScoreScreen::PlayerStat(&score_, 1, 0), 7);
    EXPECT_EQ(Get(0x103), 7.0f);
    // Variable ids do not run in step with the record's fields: 0x103 is field 0 and 0x104 field
    // 1, but 0x10b is field 18.
    Set(0x10b, 4.0f);
    EXPECT_EQ(ScoreScreen::PlayerStat(&score_, 1, 18), 4);
    // Gathered resources: single player sets them.
    Set(0x10e, 12.0f);
    EXPECT_EQ(Get(0x10e), 12.0f);
    EXPECT_TRUE(StatSends().empty());
    // Goals raise the notice and copy into the team record.
    Set(0x112, 1.0f);
    EXPECT_EQ(gui_.goalNotices, 1);
    EXPECT_EQ(ScoreScreen::PlayerStat(&score_, 1, 14), 1);
    EXPECT_EQ(ScoreScreen::TeamStat(&score_, 2, 17), 1);
    Set(0x120, 9.0f);
    EXPECT_EQ(ScoreScreen::TeamStat(&score_, 2, 0), 9);
    vm().teamIndex = -1;  // the team setters ignore no team
    Set(0x121, 9.0f);
    EXPECT_EQ(ScoreScreen::TeamStat(&score_, 2, 1), 0);
    vm().teamIndex = 2;
    // This one lands in the player's own record, in the part that starts at the team offset, and
    // not in the statistics of team 2.
    Set(0x119, 3.0f);
    EXPECT_EQ(score_.records[1][kScoreTeamOffset + 1], 3);
    // A network game: setters send, gathered resources are left alone.
    TheNetGame = CreateNetGame();
    ASSERT_NE(TheNetGame, nullptr);
    Set(0x10e, 50.0f);
    EXPECT_EQ(Get(0x10e), 12.0f);
    Set(0x104, 2.0f);
    ASSERT_EQ(StatSends().size(), 1u);
    EXPECT_EQ(StatSends()[0].field, 1);
    Set(0x114, 6.0f);  // stored directly, not sent
    EXPECT_EQ(StatSends().size(), 1u);
    EXPECT_EQ(Get(0x114), 6.0f);
}

// The program does not judge a game: what the mission's script stores
// through the result variables is what the score screen shows and the
// career goes on from, for the player the machine's index names.
TEST_F(ScriptGlobalsTest, TheResultAMissionScriptStoresIsWhatTheScoreScreenAndTheCareerRead) {
    constexpr int kCareerGame = 1;
    // The machine's player index decides which record is written and localPlayer decides which one
    // is judged. They must agree for the script's result to count for this player.
    score_.localPlayer = 2;
    vm().playerIndex = 2;
    vm().teamIndex = 1;
    EXPECT_FALSE(LocalPlayerWon(score_));
    EXPECT_EQ(RouteAfterScore(kCareerGame, LocalPlayerWon(score_), 3).screenId, 0) << "lost: the main menu";
    Set(kMissionWonVariable, 1.0f);
    EXPECT_EQ(Get(kMissionWonVariable), 1.0f);
    EXPECT_TRUE(LocalPlayerWon(score_));
    EXPECT_EQ(RecordField(score_.records[2], kFieldWon), 1);
    EXPECT_EQ(RouteAfterScore(kCareerGame, LocalPlayerWon(score_), 3).screenId, 9) << "won: the next mission";
    Set(kMissionTimeTakenVariable, 61000.0f);
    EXPECT_EQ(RecordField(score_.records[2], kFieldMissionTime), 61000);
    for (int g = 0; g < 3; ++g) {
        // The goal ids follow one another, so the loop can add g. Each goal raises one notice,
        // which makes 3 in the end.
        Set(uint16_t(kMissionGoal1Variable + g), 1.0f);
        EXPECT_EQ(RecordField(score_.records[2], kFieldGoal1 + g), 1) << "goal " << g + 1;
        EXPECT_EQ(ScoreScreen::TeamStat(&score_, 1, kScoreTeamGoalField + g), 1) << "goal " << g + 1;
    }
    EXPECT_EQ(gui_.goalNotices, 3);
    // Another player's outcome is his own.
    vm().playerIndex = 0;
    // Player 0 gets a lost result while player 2 is still the local one, so the win stands. It
    // reads as lost once localPlayer names player 0.
    Set(kMissionWonVariable, 0.0f);
    EXPECT_TRUE(LocalPlayerWon(score_));
    score_.localPlayer = 0;
    EXPECT_FALSE(LocalPlayerWon(score_));
}

TEST_F(ScriptGlobalsTest, TeamRowsAndIndexesOutOfRange) {
    ScoreTeamByte(&score_, 0) = 0;
    ScoreTeamByte(&score_, 1) = 2;
    ScoreTeamByte(&score_, 2) = 0;
    ScoreTeamByte(&score_, 3) = 2;
    vm().teamIndex = 2;
    // Players 1 and 3 are in team 2. 0x126 reads the lower of the two, and 0x127 reads one bit for
    // each, 2 + 8 = 10.
    EXPECT_EQ(Get(0x126), 1.0f);
    EXPECT_EQ(Get(0x127), 10.0f);
    EXPECT_EQ(Get(0x128), 4.0f);
    EXPECT_EQ(Get(0x129), 2.0f);
    // Indexes outside the four records: stored, but no target.
    for (float index : {-1.0f, 4.0f, 1000.0f}) {
        SCOPED_TRACE(index);
        Set(0x12e, index);
        Set(0x130, index);
        EXPECT_EQ(Get(0x12e), index);
        Set(0x103, 5.0f);
        Set(0x10b, 5.0f);
        Set(0x118, 5.0f);
        Set(0x111, 5.0f);
        Set(0x120, 5.0f);
        Set(0x124, 5.0f);
        for (uint16_t id : {0x103, 0x10b, 0x118, 0x111, 0x120, 0x124}) EXPECT_EQ(Get(id), 0.0f) << id;
    }
    // The dropped writes must not raise a goal notice either.
    EXPECT_EQ(gui_.goalNotices, 0);
}

}  // namespace
}  // namespace velmora::test
