#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <memory>

#include "fort/fort.h"
#include "fort/fort_file.h"
#include "fort/fort_mesh.h"
#include "fort/fort_lists.h"
#include "frontend/front_end_state.h"
#include "game/game_session_state.h"
#include "game/player_view.h"
#include "gameui/menu_tree.h"
#include "gameui/tree/menu_tree_driver.h"
#include "gameui/tree/tree_state.h"
#include "platform/base/game_random.h"
#include "scene/shadow/ground_quad.h"
#include "fort/fort_record.h"
#include "script/script_vm.h"
#include "support/fort/ascii_fort.h"
#include "support/fort/fort_game_fixture.h"
#include "support/fort/fort_tuning_fixture.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"

namespace velmora {
namespace {

using test::FortGameFixture;

int CountList(const FortList& list) {
    int n = 0;
    for (Fort* f = list.first; f; f = f->next) ++n;
    return n;
}

FortSpec MakeSpec(const char* design, uint32_t flags) {
    FortSpec spec;
    spec.designName = design;
    spec.x = 120.0f;
    spec.z = -40.0f;
    spec.heading = 0.5f;
    spec.team = 2;
    spec.flags = flags;
    spec.ownId = 1;
    spec.fortName = "Bastion";
    return spec;
}

TEST(FortLifecycle, InitialisesFromASpecAndItsDesign) {
    FortGameFixture game;
    test::FortDesign design;
    design.name = "keep";
    ASSERT_TRUE(test::FortDesignFromAscii(&design, {". o o #", " o o o"}, 15, 16));
    ASSERT_TRUE(test::RegisterFortDesign(&design));
    const uint32_t builds = FortMeshBuildCount();
    Fort* fort = TheFortFreeList.first;
    ASSERT_EQ(fort->InitFortFromSpec(MakeSpec("keep", kFortPresent | kFortDrawn | kFortMayBuildHexes), 0, 0), 1);

    EXPECT_EQ(TheFortList.first, fort);
    EXPECT_EQ(CountList(TheFortList), 1);
    EXPECT_EQ(CountList(TheFortFreeList), kFortPoolSize - 1);
    EXPECT_EQ(fort->pendingRemoval, 0u);
    EXPECT_EQ(fort->countsAsKill, 1u);
    EXPECT_FLOAT_EQ(fort->appearScale, 1.0f);
    EXPECT_FLOAT_EQ(fort->appearRate, 0.033333335f);
    EXPECT_EQ(fort->scanPeriod, 512u);
    EXPECT_EQ(fort->scanPeriodShift, 9u);
    EXPECT_GE(fort->nextScanTime, 1024u - 511u);
    EXPECT_LE(fort->nextScanTime, 1024u);
    // The mesh built from the design set the bounds from its outline.
    ASSERT_GT(fort->mesh.outlineCount, 0);
    const float r = fort->boundingRadius;
    EXPECT_GT(r, 2.0f * HexSize);
    EXPECT_FLOAT_EQ(fort->boundingDiameterSq, 4.0f * r * r);
    EXPECT_FLOAT_EQ(fort->boundingReach, std::max(r + 10.0f, 30.0f));
    EXPECT_FLOAT_EQ(fort->boundingReach8, 8.0f * fort->boundingReach);
    EXPECT_FLOAT_EQ(fort->defaultBuildRadius, 30.12f);
    // The design's command unit takes the build radius over from the default.
    ASSERT_NE(fort->commandUnit, nullptr);
    EXPECT_EQ(fort->buildRadiusSource, &fort->commandUnit->rampedValues[17]);
    EXPECT_FLOAT_EQ(*fort->buildRadiusSource, fort->commandUnit->type->typeParams[0]);
    EXPECT_NE(*fort->buildRadiusSource, 30.12f);
    // The top height starts as the tuning value and is recomputed once the
    // units stand: the highest height of any present cell.
    float highest = 0.0f;
    for (int c = 0; c < kFortCellCount; ++c)
        if (fort->hexGrid[c] & kHexPresent) highest = std::max(highest, fort->heightGrid[c]);
    EXPECT_GT(highest, 0.0f);
    EXPECT_FLOAT_EQ(fort->topHeight, highest);
    EXPECT_FLOAT_EQ(fort->x, 120.0f);
    EXPECT_FLOAT_EQ(fort->previousZ, -40.0f);
    EXPECT_FLOAT_EQ(fort->startHeading, 0.5f);
    EXPECT_FLOAT_EQ(fort->positionHistory[7][0], 120.0f);
    EXPECT_FLOAT_EQ(fort->headingHistory[3], 0.5f);
    EXPECT_EQ(fort->team, 2u);
    EXPECT_EQ(fort->textureIndex, 2);
    EXPECT_EQ(fort->ownId, 1);
    EXPECT_EQ(fort->lastAttacker, 1);
    EXPECT_EQ(fort->chosenBuildOrder, -1);
    EXPECT_STREQ(fort->name, "Bastion");
    EXPECT_EQ(fort->effectiveFlags, kFortPresent | kFortDrawn | kFortMayBuildHexes);
    ASSERT_NE(fort->scriptMachine, nullptr);
    EXPECT_EQ(fort->scriptMachine->ownerFort, fort);
    ASSERT_NE(fort->groundQuad, nullptr);
    EXPECT_EQ(fort->rebuildPending, 0u);
    EXPECT_EQ(FortMeshBuildCount(), builds + 1);
    // The design: six hexes, one of them fortified; masks are current.
    EXPECT_FLOAT_EQ(fort->mass, 10.0f + 5.0f + 2.0f);
    EXPECT_FLOAT_EQ(fort->inverseMass, 1.0f / 17.0f);
    EXPECT_EQ(fort->Cell({18, 16}), kHexPresent | kHexFortified | 200u);
    EXPECT_EQ(fort->neighbourMask[(HexPos{16, 16}).Index()], 0b111000u);  // E, SE, SW
}

TEST(FortLifecycle, ThePlayersFortressTakesTheViewAndTheTree) {
    FortGameFixture game;
    BuildMenuTreeRoots(0);
    TheGameSessionState.giveStartTechLevel = 1;
    TheGameSessionState.startTechLevel = 5.0f;
    Fort* player = TheFortFreeList.first;
    player->InitFortFromSpec(MakeSpec(nullptr, kFortPresent | kFortPlayerSpec), 0, 0);
    EXPECT_EQ(CurrentPlayerView->followed, player);
    EXPECT_EQ(CurrentPlayerView->home, player);
    EXPECT_EQ(TheGameSessionState.playerTeam, 2u);
    EXPECT_FLOAT_EQ(player->techLevel, 5.0f);
    // Its row in the forts root and its building list.
    ASSERT_NE(player->attachments[0], nullptr);
    EXPECT_EQ(player->attachments[0]->parent, MenuTreeRoots[kFortsRoot]);
    EXPECT_EQ(player->attachments[0]->GetType(), 1);
    ASSERT_NE(player->attachments[1], nullptr);
    EXPECT_EQ(player->attachments[1]->parent, MenuTreeRoots[kBuildingListRoot]);
    // Another fortress joins the tree because the view follows one.
    Fort* other = TheFortFreeList.first;
    other->InitFortFromSpec(MakeSpec(nullptr, kFortPresent), 0, 0);
    ASSERT_NE(other->attachments[0], nullptr);
    EXPECT_EQ(other->attachments[0]->parent, MenuTreeRoots[kFortsRoot]);
    EXPECT_EQ(CurrentPlayerView->followed, player);
    player->ResetFort();
    EXPECT_EQ(CurrentPlayerView->followed, nullptr);
    EXPECT_EQ(CurrentPlayerView->home, nullptr);
    // The view let go of its home: the fortress roots went with their rows.
    for (MenuTreeItem* item : player->attachments) EXPECT_EQ(item, nullptr);
    EXPECT_EQ(MenuTreeRoots[kFortsRoot], nullptr);
    EXPECT_EQ(other->attachments[0], nullptr) << "the roots' deletion cleared the fortress's link";
    DestroyMenuTreeRoots();
}

TEST(FortLifecycle, ResetReturnsTheNextFortressAndBooksTheKill) {
    FortGameFixture game;
    Fort* a = game.BringIntoPlay({". . o o o"}, 14, 16, kFortPresent | kFortDrawn, 1);
    Fort* b = game.BringIntoPlay({". . o"}, 14, 16, kFortPresent, 2);
    ASSERT_TRUE(a && b);
    Score->records[1][kScoreTeamOffset] = 1;
    Score->records[2][kScoreTeamOffset] = 2;
    EXPECT_EQ(TheFortList.first, b);  // linked at the head
    ScriptVM mission;
    mission.currentFort = a;
    MissionMachine = &mission;
    b->scriptMachine->targetFort = a;
    a->lastAttacker = 2;
    a->SpawnEffectAtHex({17, 16}, 91);
    a->SpawnEffectInHex({18, 16}, 75, 0.5f);
    EXPECT_EQ(b->ResetFort(), a);
    EXPECT_EQ(a->ResetFort(), nullptr);
    MissionMachine = nullptr;
    EXPECT_EQ(TheFortList.first, nullptr);
    EXPECT_EQ(CountList(TheFortFreeList), kFortPoolSize);
    EXPECT_EQ(TheFortFreeList.first, a);
    EXPECT_EQ(mission.currentFort, nullptr);
    // Both lost their fortress; a's attacker (slot 2, of another team)
    // booked the kill for itself and its team.
    EXPECT_EQ(ScoreScreen::PlayerStat(Score, 1, 6), 1);
    EXPECT_EQ(ScoreScreen::PlayerStat(Score, 2, 6), 1);
    EXPECT_EQ(ScoreScreen::PlayerStat(Score, 2, 2), 1);
    EXPECT_EQ(ScoreScreen::TeamStat(Score, 2, 1), 1);
    EXPECT_EQ(a->scriptMachine, nullptr);
    EXPECT_EQ(a->groundQuad, nullptr);
    EXPECT_EQ(a->activeObjects.head, nullptr);
    // A reset fortress comes back into play clean.
    Fort* again = game.BringIntoPlay({". . o"}, 14, 16);
    EXPECT_EQ(again, a);
    EXPECT_EQ(again->units->count, 0);
    EXPECT_EQ(again->pendingRemoval, 0u);
}

// Hexes lost to attacks are counted for the rebuild; the next fortress in
// the same pool slot starts counting from 0 (a count carried over would keep
// it searching for lost hexes it does not have, and never upgrade).
TEST(FortLifecycle, AReusedSlotStartsItsBuildQueueCountersAtZero) {
    FortGameFixture game;
    Fort* a = game.BringIntoPlay({". . o # #"}, 14, 16, kFortPresent, 1);
    ASSERT_NE(a, nullptr);
    // Shot away by an attacker (side 2), marked lost for the rebuild.
    for (uint32_t x : {16u, 17u, 18u}) a->CraterFortHex({x, 16}, 1, 0, 1, 0, 2, 0);
    ASSERT_GT(a->lostHexes, 0);
    ASSERT_GT(a->lostFortifiedHexes, 0);
    EXPECT_EQ(a->ResetFort(), nullptr);
    Fort* again = game.BringIntoPlay({". . o"}, 14, 16);
    ASSERT_EQ(again, a);
    EXPECT_EQ(again->lostHexes, 0);
    EXPECT_EQ(again->lostFortifiedHexes, 0);
    EXPECT_EQ(again->buildOrderCount, 0);
    EXPECT_EQ(again->chosenBuildOrder, -1);
    EXPECT_EQ(again->rebuildRowCursor, 0);
}

TEST(FortLifecycle, ResetDestroysEveryUnitOnceEvenWhenOneTakesOthersWithIt) {
    FortGameFixture game;
    // Destroying the unit at (17, 16) craters its hex, which cuts off the
    // piece carrying the units at (18, 16) and (19, 16): they leave the
    // unit array while the reset walks it.
    Fort* fort = game.BringIntoPlay({". . o u u u ."}, 14, 16);
    ASSERT_NE(fort, nullptr);
    ASSERT_EQ(fort->units->count, 3);
    fort->lastAttacker = 3;
    fort->ResetFort();
    EXPECT_EQ(fort->units->count, 0);
    EXPECT_EQ(ScoreScreen::PlayerStat(Score, 0, 4), 3) << "units lost";
    EXPECT_EQ(ScoreScreen::PlayerStat(Score, 0, 6), 1) << "fortresses lost";
    for (FortUnit* unit : fort->occupancy) EXPECT_EQ(unit, nullptr);
}

TEST(FortLifecycle, ResetWithoutKillBookingRemovesUnitsWithoutLoss) {
    FortGameFixture game;
    Fort* fort = game.BringIntoPlay({". . o u u ."}, 14, 16);
    ASSERT_NE(fort, nullptr);
    fort->countsAsKill = 0;
    fort->ResetFort();
    EXPECT_EQ(fort->units->count, 0);
    EXPECT_EQ(ScoreScreen::PlayerStat(Score, 0, 4), 0);
    EXPECT_EQ(ScoreScreen::PlayerStat(Score, 0, 6), 0);
}

TEST(FortLifecycle, InitialisesFromASaveRecord) {
    FortGameFixture game;
    auto record = std::make_unique<FortSaveRecord>();
    record->requestedFlags = kFortPresent | kFortDrawn | kFortDying | kFortMayBuildHexes;
    record->position[0] = 5.0f;
    record->ownId = 2;
    std::strcpy(record->name, "Saved");
    record->mass[0] = 12.0f;
    record->hexGrid[(HexPos{16, 16}).Index()] = kHexPresent | 100u;
    record->hexGrid[(HexPos{17, 16}).Index()] = kHexPresent | 100u;
    Fort* fort = TheFortFreeList.first;
    ASSERT_EQ(fort->InitFortFromSave(*record), 1);
    EXPECT_EQ(TheFortList.first, fort);
    EXPECT_EQ(fort->effectiveFlags, kFortPresent | kFortDrawn | kFortDying);
    EXPECT_STREQ(fort->name, "Saved");
    // Drawn: the mesh of the two hexes set the bounds.
    EXPECT_GT(fort->mesh.outlineCount, 0);
    EXPECT_FLOAT_EQ(fort->boundingDiameterSq, 4.0f * fort->boundingRadius * fort->boundingRadius);
    EXPECT_EQ(fort->neighbourMask[(HexPos{16, 16}).Index()], 1u << kHexE);
    EXPECT_FLOAT_EQ(fort->inverseMass, 1.0f / 12.0f);
    EXPECT_NE(fort->scriptMachine, nullptr);
    EXPECT_NE(fort->groundQuad, nullptr);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

struct RunResult {
    uint32_t nextScanTime;
    float velocityX, velocityZ, turnRate, mass;
    HexCell cells[kFortCellCount];
    int32_t activeObjects;
};

// One scripted run: a fortress into play, two losses by attack, a reset of
// another fortress.
void ScriptedRun(uint32_t seed, RunResult* out) {
    FortGameFixture game;
    GameSrand(seed);
    Fort* other = game.BringIntoPlay({". . o"}, 14, 16);
    Fort* fort = game.BringIntoPlay({". o o o # o", " . o o . o .", ". . o o o o"}, 14, 15);
    ASSERT_TRUE(fort && other);
    fort->heading = 0.7f;
    fort->CraterFortHex({18, 15}, 1, 1, 1, 3, 2, 0);
    fort->CraterFortHex({19, 16}, 1, 1, 1, 2, 2, 0);
    other->ResetFort();
    out->nextScanTime = fort->nextScanTime;
    out->velocityX = fort->velocityX;
    out->velocityZ = fort->velocityZ;
    out->turnRate = fort->turnRate;
    out->mass = fort->mass;
    std::memcpy(out->cells, fort->hexGrid, sizeof out->cells);
    out->activeObjects = 0;
    for (MovingObject* o = fort->activeObjects.head; o; o = o->next) ++out->activeObjects;
}

TEST(FortLifecycle, TheSameSeedAndInputsGiveTheSameFortress) {
    auto a = std::make_unique<RunResult>();
    auto b = std::make_unique<RunResult>();
    ScriptedRun(99, a.get());
    ScriptedRun(99, b.get());
    EXPECT_EQ(a->nextScanTime, b->nextScanTime);
    EXPECT_EQ(a->velocityX, b->velocityX);
    EXPECT_EQ(a->velocityZ, b->velocityZ);
    EXPECT_EQ(a->turnRate, b->turnRate);
    EXPECT_EQ(a->mass, b->mass);
    EXPECT_EQ(std::memcmp(a->cells, b->cells, sizeof a->cells), 0);
    EXPECT_EQ(a->activeObjects, b->activeObjects);
    EXPECT_NE(a->velocityX, 0.0f);  // the run did push the fortress
}

}  // namespace
}  // namespace velmora
