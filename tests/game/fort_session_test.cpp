// End to end through the game session: a fortress comes into play from a
// mission spec, loses a piece to a crater and is reset by the frame.
#include <gtest/gtest.h>

#include "fort/fort.h"
#include "fort/fort_file.h"
#include "app/game_session.h"
#include "game/player_view.h"
#include "game/session_fixture.h"
#include "game/simulation_frame.h"
#include "game/unit_data.h"
#include "platform/base/game_random.h"
#include "support/fort/ascii_fort.h"
#include "support/fort/fort_tuning_fixture.h"
#include "support/fort/recording_fakes.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"

namespace velmora {
namespace {

using test::SessionTest;

int ActiveObjects(const Fort* fort) {
    int n = 0;
    for (MovingObject* o = fort->activeObjects.head; o; o = o->next) ++n;
    return n;
}

TEST_F(SessionTest, AFortressComesIntoPlayLosesAPieceAndIsResetByTheFrame) {
    GameSrand(1234);
    ASSERT_EQ(StartGameSession(0), 1);
    test::SetRoundNumberTuning();
    test::InstallSmallUnitTable();
    // The effects the fortress launches are silent here: the one sound
    // counted below is the unit's loss.
    for (int row = 0; row < kProjTypeCount; ++row) ProjTypeAt(row)->launchSound = 65535;
    test::RecordingSoundSink sounds;

    // A core with a tail of three hexes to the east, one of them fortified.
    test::FortDesign design;
    design.name = "outpost";
    ASSERT_TRUE(test::FortDesignFromAscii(&design,
                                          {" . o o . . .",
                                           ". o o o # o",
                                           " . o o . . ."},
                                          14, 15));
    ASSERT_TRUE(test::RegisterFortDesign(&design));
    FortSpec spec;
    spec.designName = "outpost";
    spec.x = 400.0f;
    spec.z = -250.0f;
    spec.flags = kFortPresent | kFortDrawn | kFortPlayerSpec | kFortMayBuildHexes;
    spec.ownId = 0;
    Fort* fort = TheFortFreeList.first;
    ASSERT_NE(fort, nullptr);
    ASSERT_EQ(fort->InitFortFromSpec(spec, 0, 0), 1);
    EXPECT_EQ(TheFortList.first, fort);
    EXPECT_EQ(CurrentPlayerView->followed, fort);
    EXPECT_FLOAT_EQ(fort->mass, 10.0f + 8.0f + 2.0f);
    EXPECT_EQ(ActiveObjects(fort), 1);  // the fortified hex's effect

    // A unit on the tail.
    auto* unit = new FortUnit;
    const HexPos at{19, 16};
    ASSERT_EQ(BuildFortUnit(unit, fort, fort, &at, 0, UnitTypeAt(test::kTestUnitSmall), 1, nullptr), 1);

    // Losing (17, 16) to side 2 cuts the tail off: (18, 16) and (19, 16) fall
    // with the unit, and the fortress is pushed away from the blown hex. The
    // command unit every design carries stays on the core (its three-hex
    // body covers the core and the two hexes above it).
    fort->CraterFortHex({17, 16}, 1, 1, 1, 2, 2, 0);
    EXPECT_EQ(test::JoinRows(test::FortToAscii(*fort, 14, 15, 6, 3)),
              test::JoinRows({" . u u . . .",
                              ". o U . . .",
                              " . o o . . ."}));
    EXPECT_EQ(fort->units->count, 1);
    EXPECT_EQ(fort->UnitAt(kCoreHex), fort->commandUnit);
    EXPECT_FLOAT_EQ(fort->mass, 10.0f + 6.0f);
    EXPECT_EQ(fort->lostHexes, 3);
    EXPECT_EQ(fort->lostFortifiedHexes, 1);
    EXPECT_EQ(fort->lastAttacker, 2);
    EXPECT_LT(fort->velocityX, 0.0f);
    ASSERT_EQ(sounds.played.size(), 1u);
    EXPECT_EQ(sounds.played[0].id, 2);
    EXPECT_EQ(fort->rebuildPending, 1u);

    // The frame rebuilds the mesh after its ticks; marked for removal, the
    // next frame takes the fortress out of play.
    clock_.Advance(64);
    SimulationFrame(0);
    EXPECT_EQ(fort->rebuildPending, 0u);
    EXPECT_EQ(TheFortList.first, fort);
    fort->pendingRemoval = 1;
    clock_.Advance(64);
    SimulationFrame(0);
    EXPECT_EQ(TheFortList.first, nullptr);
    EXPECT_EQ(CountForts(TheFortFreeList), 16);
    EXPECT_EQ(CurrentPlayerView->followed, nullptr);
    EXPECT_EQ(fort->scriptMachine, nullptr);
    EXPECT_EQ(ActiveObjects(fort), 0);
    test::ClearFortDesigns();
}

}  // namespace
}  // namespace velmora
