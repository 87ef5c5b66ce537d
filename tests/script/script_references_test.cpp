/*
 * Exercises the numbered selectors through which scripts read and write fortress, world object,
 * unit, moving object and text references, then the choice of a target unit, wildcard name
 * matching and the clearing of references to things that go away. Most tests call the Get and Set
 * functions directly on a mission machine and compare the result with the field behind the
 * selector; a few assemble script code and run it tick by tick. Selectors for the AI machine reach
 * it through the current fortress of the machine that asks, so the tests set currentFort first.
 * The player view, score screen and game screen are found through global pointers, which the tests
 * aim at local objects.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "frontend/front_end_state.h"
#include "game/player_view.h"
#include "game/unit_data.h"
#include "game/unit_type.h"
#include "gameui/game_screen_gui.h"
#include "gameui/screen_interface.h"
#include "platform/base/game_random.h"
#include "script/script_references.h"
#include "script/script_neighbours.h"
#include "script_fixture.h"
#include "unit/moving_object.h"
#include "world/world_model.h"

namespace velmora::test {
namespace {

using namespace ScriptRefs;

// Provides a mission machine with no owner and two fortresses, of which the first is given an AI
// machine. The second mostly serves as the value that is passed through a selector, so that it can
// be told apart from the first.
class ScriptReferencesTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        LoadYieldingScripts();
        mission_ = std::make_unique<ScriptVM>(nullptr);
        fort_ = AddFort();
        other_ = AddFort();
        ai_ = GiveAiMachine(fort_);
    }
    // Only the mission machine is owned here; the fortresses and the AI machine are plain pointers
    // that this class does not delete.
    std::unique_ptr<ScriptVM> mission_;
    Fort* fort_ = nullptr;
    Fort* other_ = nullptr;
    ScriptVM* ai_ = nullptr;
};

// Each row writes through the selector and looks at the field itself, then reads back through the
// selector. List entries follow the selector number: 3 to 18 are fortList 0 to 15 (18 - 3 = 15),
// and 20 to 23 are the AI machine's entries 0 to 3.
TEST_F(ScriptReferencesTest, FortSelectors) {
    ScriptVM& vm = *mission_;
    struct Row {
        uint8_t sel;
        Fort** field;  // where the selector reads and writes; null: checked below
    } rows[] = {{0, &vm.ownerFort}, {1, &vm.currentFort}, {2, &vm.targetFort}, {3, &vm.fortList[0]},
                {18, &vm.fortList[15]}, {19, &ai_->currentFort}, {20, &ai_->fortList[0]}, {23, &ai_->fortList[3]},
                {24, &ai_->targetFort}};
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.sel));
        vm.currentFort = fort_;  // the AI selectors reach through the current fort
        SetFortRef(&vm, r.sel, other_);
        EXPECT_EQ(*r.field, other_);
        vm.currentFort = fort_;
        // Selector 1 is currentFort itself, which the line above has just put back to fort_; the
        // other selectors still hold other_.
        EXPECT_EQ(GetFortRef(&vm, r.sel), r.sel == 1 ? fort_ : other_);
        *r.field = nullptr;
    }
    // Without a current fort the AI selectors give null and ignore sets.
    vm.currentFort = nullptr;
    // The AI machine does have a target here, so a null from selector 24 can only come from the
    // missing current fortress.
    ai_->targetFort = other_;
    EXPECT_EQ(GetFortRef(&vm, 24), nullptr);
    SetFortRef(&vm, 19, other_);
    EXPECT_EQ(ai_->currentFort, nullptr);
    // The fortress list; 29 after the last is null; unlisted selectors.
    EXPECT_EQ(GetFortRef(&vm, 28), fort_);
    // fort_ was added first, so 28 gives it, and 29 steps from the current fortress to the next
    // one: from fort_ to other_, and from other_ to nothing.
    vm.currentFort = fort_;
    EXPECT_EQ(GetFortRef(&vm, 29), other_);
    vm.currentFort = other_;
    EXPECT_EQ(GetFortRef(&vm, 29), nullptr);
    EXPECT_EQ(GetFortRef(&vm, 30), nullptr);
    SetFortRef(&vm, 28, other_);
    EXPECT_EQ(GetFortRef(&vm, 28), fort_);  // read only
    // A route reset: target through the AI machine (current fort), own target
    // of an AI machine (its owner).
    vm.currentFort = fort_;
    // The countdown starts above zero so that the reset to 0 can be seen. It is set again before
    // the second case, because the first has already cleared it.
    fort_->ai.routeCountdown = 5;
    SetFortRef(&vm, 24, other_);
    EXPECT_EQ(fort_->ai.routeCountdown, 0);
    fort_->ai.routeCountdown = 5;
    SetFortRef(ai_, 2, other_);
    EXPECT_EQ(fort_->ai.routeCountdown, 0);
}

// Fortress selectors 25 and 26 go through the current unit and reach its owner, while 27 goes
// through the global player view and needs CurrentPlayerView to be set.
TEST_F(ScriptReferencesTest, UnitFortsAndTheFollowedFort) {
    ScriptVM& vm = *mission_;
    UnitType type{};
    FortUnit* unit = AddUnit(fort_, &type, 0, 0, 1);
    vm.currentUnit = unit;
    EXPECT_EQ(GetFortRef(&vm, 25), fort_);
    SetFortRef(&vm, 26, other_);
    EXPECT_EQ(unit->owner, other_);
    PlayerView view;
    CurrentPlayerView = &view;
    // On a view that has no fortress yet, this first set also makes other_ the home, which is why
    // clearing the selector below leads to other_ again.
    SetFortRef(&vm, 27, other_);
    EXPECT_EQ(GetFortRef(&vm, 27), other_);
    EXPECT_EQ(view.home, other_);
    SetFortRef(&vm, 27, nullptr);  // back home (the same fortress here)
    EXPECT_EQ(view.followed, other_);
    // The view is a local object, so the global pointer has to be dropped before the test returns.
    CurrentPlayerView = nullptr;
}

// A script clears the followed fortress: the view goes back to its home
// fortress and is reset. A script sets selector 26: the current object's
// first child takes the value as its parent.
TEST_F(ScriptReferencesTest, AScriptSendsTheViewHomeAndGivesTheChildANewParent) {
    PlayerView view;
    CurrentPlayerView = &view;
    view.Attach(fort_, true);
    // Attaching with false leaves fort_ as the home, so the view has a different fortress to go
    // back to when the script clears the followed one.
    view.Attach(other_, false);
    // Both values start away from 0, otherwise the reset could not be told from a view that was
    // left alone.
    view.viewMode = 2;
    view.targetLevel = 1;
    // Placed last to first: the walk meets a, b, child in that order.
    WorldObject& child = *PlaceWorldObject("child");
    WorldObject& b = *PlaceWorldObject("b");
    WorldObject& a = *PlaceWorldObject("a");
    child.parent = &a;
    ScriptAssembler s;
    s.Emit("copy_fort", {Sel(27), Sel(30)});     // selector 30 reads null
    s.Emit("copy_object", {Sel(0), Sel(27)});    // current := a
    s.Emit("copy_object", {Sel(2), Sel(28)});    // list 0 := b
    // The child is looked up through the current object, so the copy into selector 0 has to run
    // before this one.
    s.Emit("copy_object", {Sel(26), Sel(2)});    // a's child takes b as parent
    s.Emit("yield");
    auto vm = Mission(s);
    // One tick carries the machine through all four copies up to the yield.
    RunScriptTick(vm.get());
    EXPECT_EQ(vm->fault, ScriptFault::None);
    EXPECT_EQ(view.followed, fort_);
    EXPECT_EQ(view.home, fort_);
    EXPECT_EQ(view.viewMode, 0u);
    EXPECT_EQ(view.targetLevel, 0u);
    EXPECT_EQ(child.parent, &b);
    // Only the child's parent may change: neither the new parent nor the old one gets a parent of
    // its own.
    EXPECT_EQ(b.parent, nullptr);
    EXPECT_EQ(a.parent, nullptr);
    CurrentPlayerView = nullptr;
}

// Selectors 2 to 17 are worldObjectList 0 to 15, and 22 is entry 3 of the AI machine's list.
// Selector 23 is not held by a machine at all: it is the gate link of the current fortress.
TEST_F(ScriptReferencesTest, WorldObjectSelectors) {
    ScriptVM& vm = *mission_;
    // Placed last to first: the walk meets a, b, child in that order.
    WorldObject& child = *PlaceWorldObject("child");
    WorldObject& b = *PlaceWorldObject("b");
    WorldObject& a = *PlaceWorldObject("a");
    child.parent = &a;
    vm.currentFort = fort_;
    struct Row {
        uint8_t sel;
        WorldObject** field;
    } rows[] = {{0, &vm.currentObject}, {1, &vm.secondObject}, {2, &vm.worldObjectList[0]},
                {17, &vm.worldObjectList[15]}, {18, &ai_->currentObject}, {22, &ai_->worldObjectList[3]},
                {23, &fort_->gateLink}, {24, &ai_->secondObject}};
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.sel));
        SetWorldObjectRef(&vm, r.sel, &b);
        EXPECT_EQ(*r.field, &b);
        EXPECT_EQ(GetWorldObjectRef(&vm, r.sel), &b);
        *r.field = nullptr;
    }
    vm.currentObject = &a;
    // 26 finds the object whose parent is the current object, and 25 goes the other way, to the
    // parent. Setting 25 therefore rewrites the parent field of the current object, not a field of
    // the machine.
    EXPECT_EQ(GetWorldObjectRef(&vm, 26), &child);
    vm.currentObject = &child;
    EXPECT_EQ(GetWorldObjectRef(&vm, 25), &a);
    SetWorldObjectRef(&vm, 25, &b);
    EXPECT_EQ(child.parent, &b);
    // Iteration: 27 is the first object, 28 the one after the current object.
    vm.currentObject = GetWorldObjectRef(&vm, 27);
    EXPECT_EQ(vm.currentObject, &a);
    vm.currentObject = GetWorldObjectRef(&vm, 28);
    EXPECT_EQ(vm.currentObject, &b);
    vm.currentObject = GetWorldObjectRef(&vm, 28);
    EXPECT_EQ(vm.currentObject, &child);
    // The child is the last object in the walk, so a script loop over 27 and 28 ends on this null.
    EXPECT_EQ(GetWorldObjectRef(&vm, 28), nullptr);
    SetWorldObjectRef(&vm, 27, &b);  // read only
    EXPECT_EQ(GetWorldObjectRef(&vm, 27), &a);
    EXPECT_EQ(GetWorldObjectRef(&vm, 29), nullptr);
}

// Covers the plain unit fields first, then the selectors with side effects: 25 renumbers the
// units, and 23 and 27 reorder target lists.
TEST_F(ScriptReferencesTest, UnitSelectorsAndTheTargetLists) {
    ScriptVM& vm = *mission_;
    vm.currentFort = fort_;
    UnitType type{};
    FortUnit* u0 = AddUnit(fort_, &type, 0, 0, 1);
    FortUnit* u1 = AddUnit(fort_, &type, 0, 0, 1);
    FortUnit* u2 = AddUnit(fort_, &type, 0, 0, 1);
    struct Row {
        uint8_t sel;
        FortUnit** field;
    } rows[] = {{0, &vm.currentUnit}, {1, &vm.secondUnit}, {2, &vm.unitList[0]}, {17, &vm.unitList[15]},
                {18, &ai_->currentUnit}, {22, &ai_->unitList[3]}};
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.sel));
        SetUnitRef(&vm, r.sel, u1);
        EXPECT_EQ(*r.field, u1);
        EXPECT_EQ(GetUnitRef(&vm, r.sel), u1);
        *r.field = nullptr;
    }
    // 25 numbers the units and gives the first; 26 walks; past the end null.
    u2->index = 99;
    // The read itself repairs the index planted above: u2 is the third unit, so it goes from 99 to
    // 2, counting from 0. The read has to come before the check.
    EXPECT_EQ(GetUnitRef(&vm, 25), u0);
    EXPECT_EQ(u2->index, 2);
    vm.currentUnit = u1;
    EXPECT_EQ(GetUnitRef(&vm, 26), u2);
    vm.currentUnit = u2;
    EXPECT_EQ(GetUnitRef(&vm, 26), nullptr);
    // 23: the value becomes every unit's first target; null clears the lists.
    u0->targetList[0] = u2;
    u0->targetList[1] = u1;
    // The list of u0 is u2, u1 before the call. u1 moves to the front and u2 shifts back, giving
    // u1, u2 with no second copy of u1, so entry 2 stays null. The AI machine's secondUnit
    // receives the value as well.
    SetUnitRef(&vm, 23, u1);
    EXPECT_EQ(ai_->secondUnit, u1);
    EXPECT_EQ(u0->targetList[0], u1);
    EXPECT_EQ(u0->targetList[1], u2);
    EXPECT_EQ(u0->targetList[2], nullptr);
    EXPECT_EQ(u2->targetList[0], u1);
    SetUnitRef(&vm, 23, nullptr);
    EXPECT_EQ(u0->targetList[0], nullptr);
    EXPECT_EQ(u0->targetList[1], nullptr);
    // 27: the current unit's first target; a set moves the value to the front.
    vm.currentUnit = u0;
    u0->targetList[0] = u1;
    u0->targetList[1] = u2;
    EXPECT_EQ(GetUnitRef(&vm, 27), u1);
    // The same move to the front, but for the current unit alone: u1, u2 becomes u2, u1.
    SetUnitRef(&vm, 27, u2);
    EXPECT_EQ(u0->targetList[0], u2);
    EXPECT_EQ(u0->targetList[1], u1);
    EXPECT_EQ(GetUnitRef(&vm, 28), nullptr);
}

// Both units stand at the same place with full hit points, so only the class cost of the row and
// the random term can separate them, and the lower score wins. The random term is at most 255 *
// 0.01953125 = 4.98, so a class gap of 5 or more decides the choice whatever numbers are drawn.
TEST_F(ScriptReferencesTest, TargetScoringPrefersByRowAndIgnoresOtherRows) {
    UnitType attack{}, defence{};
    attack.maxHitPoints = 100.0f;
    attack.category = 1;
    defence.maxHitPoints = 100.0f;
    defence.category = 0;
    FortUnit* near = AddUnit(fort_, &attack, 0.0f, 0.0f, 100.0f);
    FortUnit* classZero = AddUnit(fort_, &defence, 0.0f, 0.0f, 100.0f);
    struct Row {
        int row;
        FortUnit* expected;
    } rows[] = {
        {0, near},        // class 0 costs 5
        {1, classZero},   // classes 1..7 cost 30
        {2, near},        // class 1 costs 0 in row 2, class 0 costs 50
        {3, near},        // class 1 costs 30, class 0 costs 50
        {-1, nullptr}, {8, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(ChooseTargetUnit(fort_, r.row), r.expected);
    }
    // Selector 24 takes the row from variable 0 of the running machine.
    ScriptVM& vm = *mission_;
    vm.currentFort = fort_;
    // The variable is cut to an integer: 1.7 selects row 1, where the class 0 unit wins as in the
    // table. 9.0 lies outside rows 0 to 7 and gives null.
    vm.variables[0] = 1.7f;
    EXPECT_EQ(GetUnitRef(&vm, 24), classZero);
    vm.variables[0] = 9.0f;
    EXPECT_EQ(GetUnitRef(&vm, 24), nullptr);
    vm.currentFort = other_;  // no units
    vm.variables[0] = 0.0f;
    EXPECT_EQ(GetUnitRef(&vm, 24), nullptr);
}

// Rebuilds the score of each unit by hand: distance, random term, 15 times the share of hit points
// left, and the class cost, which is 30 for class 2 in row 1.
TEST_F(ScriptReferencesTest, TargetScoringTermsByTheRandomNumberOfEachUnit) {
    UnitType type{};
    type.maxHitPoints = 10.0f;
    type.category = 2;
    FortUnit* far = AddUnit(fort_, &type, 3.0f, 4.0f, 10.0f);     // 5 + 15
    FortUnit* hurt = AddUnit(fort_, &type, 0.0f, 6.0f, 0.0f);     // 6 + 0
    // The game's generator and the local one start from the same seed. The local numbers are drawn
    // one per unit, in the order the units were added; another order would give the random terms
    // to the wrong units.
    GameSrand(3);
    GameRandom r(3);
    // The distance of (3, 4) is 5, so far starts at 5 + 15 + 30 = 50, while hurt starts at 6 + 0 +
    // 30 = 36 because it has no hit points left.
    const float s0 = 5.0f + float(r.Next() & 0xff) * 0.01953125f + 15.0f + 30.0f;
    const float s1 = 6.0f + float(r.Next() & 0xff) * 0.01953125f + 0.0f + 30.0f;
    EXPECT_EQ(ChooseTargetUnit(fort_, 1), s1 < s0 ? hurt : far);
}

// Selectors 2 to 5 are the machine's four list entries and 7 to 10 those of the AI machine. The AI
// machine's two single fields sit on either side of its list, at 6 and 11.
TEST_F(ScriptReferencesTest, MovingObjectSelectors) {
    ScriptVM& vm = *mission_;
    vm.currentFort = fort_;
    MovingObjectList active, free;
    // The lists are declared before the object that points to them, so they are destroyed after
    // it.
    MovingObject m(&active, &free);
    struct Row {
        uint8_t sel;
        MovingObject** field;
    } rows[] = {{0, &vm.firstMovingObject}, {1, &vm.secondMovingObject}, {2, &vm.movingObjectList[0]},
                {5, &vm.movingObjectList[3]}, {6, &ai_->firstMovingObject}, {7, &ai_->movingObjectList[0]},
                {10, &ai_->movingObjectList[3]}, {11, &ai_->secondMovingObject}};
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.sel));
        SetMovingObjectRef(&vm, r.sel, &m);
        EXPECT_EQ(*r.field, &m);
        EXPECT_EQ(GetMovingObjectRef(&vm, r.sel), &m);
        *r.field = nullptr;
    }
    EXPECT_EQ(GetMovingObjectRef(&vm, 12), nullptr);
}

// Text selectors come in two kinds. Some keep the pointer they are given, so the text must outlive
// the reference; others copy the characters into a buffer of fixed size and cut what does not fit.
TEST_F(ScriptReferencesTest, TextSelectorsStoreOrCopyWithinTheirFields) {
    ScriptVM& vm = *mission_;
    vm.currentFort = fort_;
    std::strcpy(fort_->name, "Fortname");
    AddModelType("rock");
    AddModelType("tower");
    // The last argument picks model type 1, which is "tower", the second name added. Selector 19
    // gives that name back below.
    WorldObject& obj = *PlaceWorldObject("", 0, 0, 0, 0, kLayerWorld, 1);
    vm.currentObject = &obj;
    UnitType type{};
    vm.currentUnit = AddUnit(fort_, &type, 0, 0, 1);
    ScoreScreen score;
    Score = &score;
    // These two indexes choose the records that selectors 22 to 25 reach.
    vm.playerIndex = 1;
    vm.teamIndex = 2;
    GameScreenGui screen;
    TheGameScreenGui = &screen;
    const std::string longText(200, 'L');

    const char* text = "plain";
    SetTextRef(&vm, 0, text);
    // EXPECT_EQ on two char pointers compares addresses, not characters, which is what shows that
    // no copy was made.
    EXPECT_EQ(GetTextRef(&vm, 0), text);  // stores the pointer
    SetTextRef(&vm, 8, text);
    EXPECT_EQ(vm.textList[7], text);
    SetTextRef(&vm, 13, text);
    EXPECT_EQ(ai_->textList[3], text);
    EXPECT_STREQ(GetTextRef(&vm, 14), "Fortname");
    SetTextRef(&vm, 14, "no");
    EXPECT_STREQ(fort_->name, "Fortname");  // read only
    EXPECT_STREQ(GetTextRef(&vm, 19), "tower");
    EXPECT_STREQ(GetTextRef(&vm, 21), UnitTypeName(type, 0));

    // kept is the size of the buffer less one for the closing zero, such as 31 for a button label
    // and 63 for an objective text.
    struct Row {
        uint8_t sel;
        const char* field;
        size_t kept;  // characters a long copy keeps
    } rows[] = {{15, ai_->buttonLabels[0], 31}, {18, ai_->buttonLabels[3], 31}, {20, obj.label, kWorldLabelSize - 1},
                {22, ScorePlayerText(&score, 1, 0), kScorePlayerTextSize[0] - 1},
                {23, ScoreTeamText(&score, 2), kScoreTeamTextSize - 1},
                {24, ScorePlayerText(&score, 1, 1), kScorePlayerTextSize[1] - 1},
                {25, ScorePlayerText(&score, 1, 2), kScorePlayerTextSize[2] - 1},
                {26, screen.message1Text, sizeof screen.message1Text - 1}, {27, screen.message2Text, sizeof screen.message2Text - 1},
                {28, vm.objectiveTexts[0], 63}, {30, vm.objectiveTexts[2], 63}};
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.sel));
        SetTextRef(&vm, r.sel, longText.c_str());
        EXPECT_EQ(std::string(GetTextRef(&vm, r.sel)), longText.substr(0, r.kept));
        // The address must be that of the buffer itself; a selector that kept the long string's
        // pointer would fail here. A null then empties the buffer and does not make the selector
        // read null.
        EXPECT_EQ(GetTextRef(&vm, r.sel), r.field);
        SetTextRef(&vm, r.sel, nullptr);
        EXPECT_STREQ(r.field, "");
    }
    EXPECT_EQ(GetTextRef(&vm, 31), nullptr);
    // Player and team indexes outside the records reach nothing.
    vm.playerIndex = 4;
    vm.teamIndex = -1;
    EXPECT_EQ(GetTextRef(&vm, 22), nullptr);
    EXPECT_EQ(GetTextRef(&vm, 23), nullptr);
    // There is no record to write to, so this call only has to return without touching memory.
    SetTextRef(&vm, 22, "x");
}

// A star matches any rest, even an empty one, and a question mark needs exactly one character, so
// "AB?" does not match "AB". Wildcards count on either side, case matters, and null matches only
// null, not the empty string.
TEST(MatchWildcardNameTest, Table) {
    struct Row {
        const char* a;
        const char* b;
        bool match;
    } rows[] = {
        {"AB*", "ABCDEF", true}, {"ABCDEF", "AB*", true}, {"A?C", "ABC", true}, {"ABC", "A?C", true},
        {"ABC", "ABCD", false},  {"ABCD", "ABC", false},  {"", "", true},       {nullptr, nullptr, true},
        {nullptr, "", false},    {"", nullptr, false},    {"abc", "ABC", false}, {"AB?", "AB", false},
        {"*", "", true},         {"A*", "B", false},
    };
    for (const Row& r : rows) {
        // A std::string must not be built from a null pointer, so null is traced as a word.
        SCOPED_TRACE(std::string(r.a ? r.a : "null") + " / " + (r.b ? r.b : "null"));
        EXPECT_EQ(MatchWildcardName(r.a, r.b), r.match);
    }
}

// Puts the same fortress, unit and moving object in several fields at once, because each Forget
// call has to clear every place and not stop at the first.
TEST_F(ScriptReferencesTest, ForgetClearsEveryReferenceToWhatGoesAway) {
    ScriptVM& vm = *mission_;
    UnitType type{};
    FortUnit* unit = AddUnit(fort_, &type, 0, 0, 1);
    MovingObjectList active, free;
    MovingObject m(&active, &free);
    vm.ownerFort = vm.targetFort = vm.currentFort = fort_;
    vm.fortList[3] = fort_;
    // A different fortress in the next entry shows that only matching references are cleared.
    vm.fortList[4] = other_;
    vm.currentUnit = vm.secondUnit = unit;
    vm.unitList[15] = unit;
    vm.firstMovingObject = vm.secondMovingObject = &m;
    vm.movingObjectList[2] = &m;
    vm.ForgetFort(fort_);
    vm.ForgetUnit(unit);
    vm.ForgetMovingObject(&m);
    EXPECT_EQ(vm.ownerFort, nullptr);
    EXPECT_EQ(vm.targetFort, nullptr);
    EXPECT_EQ(vm.currentFort, nullptr);
    EXPECT_EQ(vm.fortList[3], nullptr);
    EXPECT_EQ(vm.fortList[4], other_);
    EXPECT_EQ(vm.currentUnit, nullptr);
    EXPECT_EQ(vm.secondUnit, nullptr);
    EXPECT_EQ(vm.unitList[15], nullptr);
    EXPECT_EQ(vm.firstMovingObject, nullptr);
    EXPECT_EQ(vm.secondMovingObject, nullptr);
    EXPECT_EQ(vm.movingObjectList[2], nullptr);
}

// The first tick leaves the fortress on the machine's stack and the second pops it into fortList
// 0. ForgetFort runs in between, so it has to clear stack values as well as fields.
TEST_F(ScriptReferencesTest, AForgottenReferenceOnTheStackPopsAsNull) {
    ScriptAssembler a;
    a.Emit("push_fort", {Sel(28)}).Emit("yield").Emit("pop_fort", {Sel(3)}).Emit("yield");
    LoadMission(a);
    ScriptVM vm(nullptr);
    RunScriptTick(&vm);
    vm.ForgetFort(fort_);
    RunScriptTick(&vm);
    EXPECT_EQ(vm.fortList[0], nullptr);
}

}  // namespace
}  // namespace velmora::test

namespace velmora::test {
namespace {

// Selector 15 is a buffer inside the AI machine, so the pushed text points into memory that goes
// with that machine. The reference must turn null when the machine is deleted, or the pop in the
// second tick would hand out a dangling pointer.
TEST_F(ScriptReferencesTest, AButtonLabelOnTheStackGoesWithItsMachine) {
    ScriptAssembler a;
    // The current fortress is set first, since selector 15 finds the AI machine through it.
    a.Emit("copy_fort", {Sel(1), Sel(28)}).Emit("push_text", {Sel(15)}).Emit("yield");
    // The increment runs only if the popped text is set, so variable 0 staying at 0 shows that the
    // script itself sees null.
    a.Emit("pop_text", {Sel(1)}).Emit("if_text_set", {Sel(1)}).Emit("inc", {Var(0)}).Emit("yield");
    LoadMission(a);
    ScriptVM vm(nullptr);
    RunScriptTick(&vm);
    delete fort_->scriptMachine;  // the fortress's AI machine goes
    // Deleting does not clear the fortress's own pointer, and the next tick must not find the dead
    // machine through it.
    fort_->scriptMachine = nullptr;
    RunScriptTick(&vm);
    EXPECT_EQ(vm.textList[0], nullptr);
    EXPECT_EQ(vm.variables[0], 0.0f);
}

}  // namespace
}  // namespace velmora::test
