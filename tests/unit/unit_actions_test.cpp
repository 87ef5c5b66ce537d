// The action tables, the hooks, the registry and the save form of the
// action slots.
#include "unit/unit_actions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "fort/fort.h"
#include "game/unit_data.h"
#include "game/unit_type.h"
#include "platform/base/byte_io.h"
#include "fort/fort_record.h"
#include "support/fort/fort_game_fixture.h"
#include "support/fort/fort_tuning_fixture.h"
#include "unit/action_variant_a.h"
#include "unit/unit_action_routines.h"
#include "unit/unit_update.h"

namespace velmora {
namespace {

// Checks how action numbers become routines, and how those routines are installed, run, saved and
// restored. An action number picks a start and update pair from the family-A or family-B table;
// starting it puts the update routine in a slot, where the unit's Update calls it. Slots 0 to 4
// take the type's family-B actions here and slot 7 the family-A action. A save keeps a registry
// index instead of a pointer, together with the slot's state words, and restoring turns the index
// back into a routine. Tests that edit the shared unit types write the old values back at the end.
TEST(ActionTables, FamilyAHasNineteenPairsThenNothing) {
    std::set<UnitUpdateRoutine> updates;
    for (int i = 1; i <= kActionStartACount; ++i) {
        SCOPED_TRACE(i);
        const UnitAction& a = FamilyAAction(i);
        if (i <= 19) {
            EXPECT_NE(a.start, &NoAction);
            ASSERT_NE(a.update, nullptr);
            updates.insert(a.update);
        } else {
            EXPECT_EQ(a.start, &NoAction);
            EXPECT_EQ(a.update, nullptr);
        }
    }
    // Actions 7 and 8 share their update routine.
    EXPECT_EQ(FamilyAAction(7).update, FamilyAAction(8).update);
    // Nineteen pairs with one routine shared by two of them leave 18 different ones.
    EXPECT_EQ(updates.size(), 18u);
    // A number outside the table still gives an entry whose start can be called, so a caller needs
    // no range check of its own.
    for (int bad : {0, -1, 53, 255}) EXPECT_EQ(FamilyAAction(bad).start, &NoAction) << bad;
}

// The real entries have a gap: 1 to 16, then 52 alone. Both members are checked, because a start
// without an update, or the reverse, would be a broken pair.
TEST(ActionTables, FamilyBHasSixteenPairsAndTheRamp) {
    for (int i = 1; i <= kActionStartBCount; ++i) {
        SCOPED_TRACE(i);
        const bool real = i <= 16 || i == 52;
        EXPECT_EQ(FamilyBAction(i).start != &NoAction, real);
        EXPECT_EQ(FamilyBAction(i).update != nullptr, real);
    }
    for (int bad : {0, 79, 200}) EXPECT_EQ(FamilyBAction(bad).start, &NoAction) << bad;
}

// Unused entries inside the table are routines that do nothing and can be called, but an index
// outside it gives nullptr, so the result has to be tested before a call.
TEST(ActionTables, HooksByIndexAndNoneOutsideTheTable) {
    EXPECT_EQ(BuildHook(1), &StartActionFamilyB);
    EXPECT_EQ(BuildHook(2), &LinkCommandUnit);
    EXPECT_EQ(RestoreHook(1), &NoHook);
    EXPECT_EQ(RestoreHook(2), &RelinkCommandUnit);
    EXPECT_EQ(RemovalHook(1), &ClearCommandUnit);
    EXPECT_EQ(RemovalHook(2), &ScatterFortCrystal);
    for (int i = 3; i <= kUnitHookCount; ++i) {
        EXPECT_EQ(BuildHook(i), &NoHook);
        EXPECT_EQ(RemovalHook(i), &NoOp);
    }
    for (int bad : {0, 7, 201}) {
        EXPECT_EQ(BuildHook(bad), nullptr);
        EXPECT_EQ(RestoreHook(bad), nullptr);
        EXPECT_EQ(RemovalHook(bad), nullptr);
    }
}

// Family-B action n sits at index n - 1, and family-A action n at 77 + n: action 1 is 78 and
// action 19 is 96. The lookup returns the first match, so a routine that occurs twice loads from
// its lower index.
TEST(ActionRegistry, IndicesRoundTrip) {
    struct Case {
        const char* what;
        UnitUpdateRoutine routine;
        int16_t saved;
        UnitUpdateRoutine loaded;
    } cases[] = {
        {"idle", nullptr, -1, nullptr},
        {"NoOp is found first at 16", &NoOp, 16, &NoOp},
        {"family-B 1", FamilyBAction(1).update, 0, FamilyBAction(1).update},
        {"family-B 16", FamilyBAction(16).update, 15, FamilyBAction(16).update},
        {"the ramp", &UpdatePartRamp, 51, &UpdatePartRamp},
        {"family-A 1", FamilyAAction(1).update, 78, FamilyAAction(1).update},
        {"action 7", FamilyAAction(7).update, 84, &UpdateTurnEngine},
        {"action 8 saves as the first match", FamilyAAction(8).update, 84, &UpdateTurnEngine},
        {"family-A 19", FamilyAAction(19).update, 96, FamilyAAction(19).update},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ActionRegistryIndex(c.routine), c.saved);
        EXPECT_EQ(ActionRegistryRoutine(c.saved), c.loaded);
    }
    // A routine outside the registry saves as idle.
    const UnitUpdateRoutine stranger = [](FortUnit*) {};
    EXPECT_EQ(ActionRegistryIndex(stranger), -1);
    // Indices outside 0..129 load as idle.
    for (int32_t bad : {-2, 130, 131, 32767, -32768}) EXPECT_EQ(ActionRegistryRoutine(bad), nullptr) << bad;
    // The array has one entry beyond its counted size, and it is null.
    EXPECT_EQ(ActionUpdateRegistry[kActionRegistrySize], nullptr);
}

// Saves identify a routine only by its position, so two entries sharing one routine by accident
// would load as the wrong action without any error.
TEST(ActionRegistry, EveryDistinctRoutineKeepsItsOwnIndex) {
    // Each routine that is not NoOp is found at its own index (no two
    // placeholders collapse), except action 8's shared routine at 85.
    int distinct = 0;
    for (int i = 0; i < kActionRegistrySize; ++i) {
        SCOPED_TRACE(i);
        const UnitUpdateRoutine r = ActionUpdateRegistry[i];
        ASSERT_NE(r, nullptr);
        // NoOp fills the unused positions and is found at 16 wherever it stands, so it cannot keep
        // its own index.
        if (r == &NoOp) continue;
        ++distinct;
        EXPECT_EQ(ActionRegistryIndex(r), i == 85 ? 84 : i);
    }
    // Entries are counted, not different routines: 16 of family B, the ramp and 19 of family A
    // make 36, with the shared routine counted at both 84 and 85.
    EXPECT_EQ(distinct, 16 + 1 + 19);
}

TEST(ActionSlots, RegistryIndicesAndStatesRestoreWordForWord) {
    FortUnit a;
    a.actionUpdate[0] = FamilyBAction(3).update;
    a.actionUpdate[5] = &NoOp;
    a.actionUpdate[7] = FamilyAAction(8).update;
    // Gives each word its own value, with the top bit set, so that swapped slots, shifted words or
    // a lossy conversion would show. Slot 5, word 3 holds 0x80000000 + 5021.
    for (int s = 0; s < kUnitActionSlotCount; ++s)
        for (int w = 0; w < kUnitSlotStateWords; ++w) a.slotStates[s][w] = uint32_t(s * 1000 + w * 7 + 0x80000000u);
    // The unit record keeps each slot's routine as its registry index.
    int16_t routines[kUnitActionSlotCount];
    for (int s = 0; s < kUnitActionSlotCount; ++s) routines[s] = ActionRegistryIndex(a.actionUpdate[s]);
    EXPECT_EQ(routines[0], 2);   // family-B 3 is index 2
    EXPECT_EQ(routines[1], -1);  // idle
    EXPECT_EQ(routines[5], 16);  // NoOp
    EXPECT_EQ(routines[7], 84);  // action 8 as 84
    FortUnit b;
    // Slot 1 is idle in the saved unit, so restoring has to clear this routine and not merely skip
    // the slot.
    b.actionUpdate[1] = &NoOp;
    RestoreActionSlots(&b, routines, a.slotStates);
    for (int s = 0; s < kUnitActionSlotCount; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(b.actionUpdate[s], s == 7 ? &UpdateTurnEngine : a.actionUpdate[s]);
        for (int w = 0; w < kUnitSlotStateWords; ++w) EXPECT_EQ(b.slotStates[s][w], a.slotStates[s][w]);
    }
}

TEST(ActionSlots, IndicesOutsideTheRegistryRestoreIdle) {
    int16_t routines[kUnitActionSlotCount];
    // Slot 0 gets an index above the registry, slot 1 a negative one, and the others 78, which is
    // family-A action 1.
    for (int s = 0; s < kUnitActionSlotCount; ++s) routines[s] = int16_t(s == 0 ? 500 : s == 1 ? -7 : 78);
    const uint32_t states[kUnitActionSlotCount][kUnitSlotStateWords] = {};
    FortUnit u;
    // Slots 0 and 1 start out occupied, so the null checks below prove that a bad index clears a
    // slot.
    u.actionUpdate[0] = &NoOp;
    u.actionUpdate[1] = &NoOp;
    RestoreActionSlots(&u, routines, states);
    EXPECT_EQ(u.actionUpdate[0], nullptr);
    EXPECT_EQ(u.actionUpdate[1], nullptr);
    EXPECT_EQ(u.actionUpdate[2], FamilyAAction(1).update);
}

TEST(ActionStarts, FamilyAArmsOnlyWhenAskedToActAndFamilyBAlways) {
    FortUnit u;
    u.actionFlags = kActionIdle;
    const float params[4] = {};
    // The last argument 1 only declares: slot 7 becomes the current slot, but no routine is
    // installed and the action stays idle.
    StartFamilyAAction(2, &u, 0, params, 1);
    EXPECT_EQ(u.actionSlot, 7);
    EXPECT_EQ(u.actionUpdate[7], nullptr);
    EXPECT_EQ(u.actionFlags & kActionIdle, kActionIdle);
    // With 0 the same call acts: it installs the update routine and clears the idle flag.
    StartFamilyAAction(2, &u, 0, params, 0);
    EXPECT_EQ(u.actionUpdate[7], FamilyAAction(2).update);
    EXPECT_EQ(u.actionFlags & kActionIdle, 0u);
    // Index 0 starts nothing; 20..52 reach NoAction.
    FortUnit v;
    StartFamilyAAction(0, &v, 0, params, 0);
    StartFamilyAAction(30, &v, 0, params, 0);
    for (UnitUpdateRoutine r : v.actionUpdate) EXPECT_EQ(r, nullptr);
    // Family B: installed even when only declaring; action 11 only where
    // the unit is simulated.
    UnitType type{};
    type.familyB[0] = {1, 0};
    // Entry 1 of the type is left at action 0, so slot 1 must stay empty while the slots after it
    // are still started.
    type.familyB[2] = {11, 0};
    type.familyB[3] = {52, 0};
    // Action 40 has no routine, yet its slot is still made current, which is why actionSlot ends
    // at 4 with nothing installed there.
    type.familyB[4] = {40, 0};
    FortUnit w;
    w.type = &type;
    StartActionFamilyB(&w, 1);
    EXPECT_EQ(w.actionUpdate[0], FamilyBAction(1).update);
    EXPECT_EQ(w.actionUpdate[1], nullptr);
    EXPECT_EQ(w.actionUpdate[2], FamilyBAction(11).update);
    EXPECT_EQ(w.actionUpdate[3], &UpdatePartRamp);
    EXPECT_EQ(w.actionUpdate[4], nullptr);
    EXPECT_EQ(w.actionSlot, 4);  // the last slot started
    EXPECT_EQ(w.actionState, w.slotStates[4]);
    FortUnit copy;
    copy.type = &type;
    // Marks the unit as a copy of one simulated elsewhere; action 11 is then left out, while
    // action 1 still starts.
    copy.local = 0;
    StartActionFamilyB(&copy, 1);
    EXPECT_EQ(copy.actionUpdate[2], nullptr);
    EXPECT_EQ(copy.actionUpdate[0], FamilyBAction(1).update);
}

TEST(ActionStarts, UpdateRunsEachArmedSlotWithItsSlotSet) {
    // A lambda that captures nothing is needed to convert to a plain routine pointer, so the
    // records live in statics. They outlast one run of the test, hence the reset of the counts.
    static int calls[kUnitActionSlotCount];
    static uint32_t* states[kUnitActionSlotCount];
    for (int& c : calls) c = 0;
    UnitType type{};
    type.maxHitPoints = 10.0f;
    FortUnit u;
    u.type = &type;
    u.hitPoints = 10.0f;
    auto record = [](FortUnit* unit) {
        ++calls[unit->actionSlot];
        states[unit->actionSlot] = unit->actionState;
        // A routine may clear its own slot while Update is walking the slots. It must not be
        // called on the next tick, so slot 3 counts 1 where the others count 2.
        if (unit->actionSlot == 3) unit->actionUpdate[3] = nullptr;  // ends itself
    };
    u.actionUpdate[0] = record;
    u.actionUpdate[3] = record;
    u.actionUpdate[7] = record;
    u.Update();
    u.Update();
    EXPECT_EQ(calls[0], 2);
    EXPECT_EQ(calls[3], 1);
    EXPECT_EQ(calls[7], 2);
    // Before each call Update points actionState at the words of the slot being run, so a routine
    // finds its own state without knowing its slot.
    EXPECT_EQ(states[7], u.slotStates[7]);
    EXPECT_EQ(states[0], u.slotStates[0]);
}

// Gives the tests below a game in which a fortress can be brought into play, since building and
// restoring a unit need a real one.
class ActionBuildTest : public ::testing::Test {
protected:
    test::FortGameFixture game_;
};

TEST_F(ActionBuildTest, ABuildDeclaresSlotSevenWithoutArmingItAndStartsFamilyB) {
    Fort* fort = game_.BringIntoPlay({"o o o"}, 15, 16);
    ASSERT_NE(fort, nullptr);
    UnitType* type = UnitTypeAt(test::kTestUnitSmall);
    // UnitTypeAt gives the shared type itself, so the edits below would reach later tests unless
    // this copy is written back.
    const UnitType saved = *type;
    type->familyAAction = 2;
    // Build hook 1 is the family-B starter; it is what installs action 4 in slot 1.
    type->buildHook = 1;
    type->familyB[1] = {4, 0};
    auto* unit = new FortUnit;
    const HexPos at{16, 16};
    ASSERT_EQ(BuildFortUnit(unit, fort, fort, &at, 0, type, 0, nullptr), 1);
    EXPECT_EQ(unit->actionUpdate[7], nullptr);
    // Slot 1 was started, but the build finishes with slot 0 current again.
    EXPECT_EQ(unit->actionSlot, 0);
    EXPECT_EQ(unit->actionUpdate[1], FamilyBAction(4).update);
    *type = saved;
}

TEST_F(ActionBuildTest, ARestoredCommandUnitIsRelinkedWithoutFamilyBStarts) {
    Fort* fort = game_.BringIntoPlay({"o o o"}, 15, 16);
    ASSERT_NE(fort, nullptr);
    // Any command unit already there goes first, so that the link checked below can only come from
    // the restored unit.
    if (fort->commandUnit) {
        FortUnit* old = fort->commandUnit;
        DestroyFortUnit(old);
        delete old;
    }
    UnitType* type = UnitTypeAt(test::kTestUnitCommand8);
    const UnitType saved = *type;
    // A family-B start would put this action in slot 0, so the empty slots at the end show that
    // restoring ran none.
    type->familyB[0] = {1, 0};
    FortUnitSaveRecord record;
    record.typeIndex = test::kTestUnitCommand8;
    // The cell packs x in the low 16 bits and z or row in the high 16, here 16 and 16.
    record.cell = 16u | (16u << 16);
    auto* unit = new FortUnit;
    ASSERT_EQ(RestoreFortUnit(unit, fort, record), 1);
    EXPECT_EQ(fort->commandUnit, unit);
    // The fortress keeps a pointer into the unit's own values, so it is valid only while that unit
    // exists.
    EXPECT_EQ(fort->buildRadiusSource, &unit->rampedValues[kRampCommandRange]);
    for (UnitUpdateRoutine r : unit->actionUpdate) EXPECT_EQ(r, nullptr);
    *type = saved;
}

TEST_F(ActionBuildTest, ARestoredUnitGetsItsSavedSlotsBack) {
    Fort* fort = game_.BringIntoPlay({"o o o"}, 15, 16);
    ASSERT_NE(fort, nullptr);
    UnitType* type = UnitTypeAt(test::kTestUnitSmall);
    const UnitType saved = *type;
    type->buildHook = 1;  // restore hook 1 starts nothing
    // The type names action 1 for slot 0 while the record names action 4; the record must win.
    type->familyB[0] = {1, 0};
    FortUnitSaveRecord record;
    record.typeIndex = test::kTestUnitSmall;
    record.cell = 15u | (16u << 16);
    record.slotRoutines[0] = 3;    // the part link
    record.slotRoutines[2] = 16;   // NoOp
    record.slotRoutines[5] = 500;  // outside the registry: idle
    record.slotRoutines[7] = 91;   // the grapple
    record.slotStates[7][0] = 6;   // holding
    // Word 15 lies far into the slot's state, so a restore that copied only the first words would
    // fail.
    record.slotStates[0][15] = 0xdeadbeef;
    auto* unit = new FortUnit;
    ASSERT_EQ(RestoreFortUnit(unit, fort, record), 1);
    EXPECT_EQ(unit->actionUpdate[0], FamilyBAction(4).update);
    EXPECT_EQ(unit->actionUpdate[2], ActionRegistryRoutine(16));
    EXPECT_EQ(unit->actionUpdate[5], nullptr);
    EXPECT_EQ(unit->actionUpdate[7], FamilyAAction(14).update);
    for (int slot : {1, 3, 4, 6}) EXPECT_EQ(unit->actionUpdate[slot], nullptr) << slot;
    EXPECT_EQ(unit->slotStates[7][0], 6u);
    EXPECT_EQ(unit->slotStates[0][15], 0xdeadbeefu);
    *type = saved;
}

TEST(ActionVariantA, RecordsObeyTheirRules) {
    // The working table can be changed at run time, so it is put back to the defaults before the
    // two are compared.
    ResetActionVariantA();
    for (int v = 0; v < kActionVariantACount; ++v) {
        SCOPED_TRACE(v);
        const ActionVariantARecord& r = kActionVariantADefaults[v];
        const int8_t* parts[] = {r.startParts, r.raiseParts, r.afterFireParts, r.returnParts};
        // -1 means that no part is used; other values must stay within the part limit.
        for (const int8_t* p : parts)
            for (int k = 0; k < 2; ++k) EXPECT_TRUE(p[k] == -1 || (p[k] >= 0 && p[k] <= kActionPartLimit));
        for (int k = 0; k < 2; ++k)
            EXPECT_TRUE(r.launchPoints[k] == -1 ||
                        (r.launchPoints[k] >= 0 && r.launchPoints[k] <= kActionLaunchPointLimit));
        const ActionPartPhase* phases[] = {&r.raise[0], &r.raise[1], &r.back[0], &r.back[1]};
        for (const ActionPartPhase* p : phases) {
            EXPECT_LE(p->lower, p->upper);
            // Both ends of a movement must lie within its own bounds, or it would start or finish
            // where it may not go.
            for (float x : {p->start, p->final}) {
                EXPECT_GE(x, p->lower);
                EXPECT_LE(x, p->upper);
            }
            EXPECT_GE(p->lower, 0.0f);
            EXPECT_LE(p->upper, 1000.0f);
        }
        for (float x : {r.startValues[0], r.startValues[1], r.afterFireValues[0], r.afterFireValues[1]}) {
            EXPECT_GE(x, 0.0f);
            EXPECT_LE(x, 1000.0f);
        }
        EXPECT_GE(r.launchPoints[0], 0) << "every variant fires from a launch point";
        EXPECT_EQ(std::memcmp(&ActionVariantA[v], &r, sizeof r), 0);
    }
    // Variant 15 raises parts 2 and 3 and returns the same two, so nothing is left raised.
    EXPECT_EQ(kActionVariantADefaults[15].raiseParts[0], 2);
    EXPECT_EQ(kActionVariantADefaults[15].raiseParts[1], 3);
    EXPECT_EQ(kActionVariantADefaults[15].returnParts[0], 2);
    EXPECT_EQ(kActionVariantADefaults[15].returnParts[1], 3);
    // Variant 18 needs two launch points that are both used and different.
    EXPECT_GE(kActionVariantADefaults[18].launchPoints[0], 0);
    EXPECT_GE(kActionVariantADefaults[18].launchPoints[1], 0);
    EXPECT_NE(kActionVariantADefaults[18].launchPoints[0], kActionVariantADefaults[18].launchPoints[1]);
}

}  // namespace
}  // namespace velmora
