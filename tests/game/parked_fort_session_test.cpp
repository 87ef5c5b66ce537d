// The parked player's fortress through the real producer, headless: the
// mission script parks the player's fortress (away from the origin and
// turned) and puts it back; meanwhile only the followed fortress ticks, the
// keys move nothing and unit values are capped. A game left while parked
// leaves nothing parked for the next. The session reads the settings'
// device flag.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "fort/fort.h"
#include "fort/hex_geometry.h"
#include "game/fort_parking.h"
#include "game/game_clock.h"
#include "app/game_session.h"
#include "game/game_session_state.h"
#include "game/player_view.h"
#include "game/session_display.h"
#include "game/session_fixture.h"
#include "game/simulation_frame.h"
#include "game/unit_data.h"
#include "game/unit_type.h"
#include "platform/base/game_random.h"
#include "platform/input/game_keys.h"
#include "render/framework/display_flags.h"
#include "script/script_vm.h"
#include "support/fort/ascii_fort.h"
#include "support/fort/fort_design_files.h"
#include "support/fort/fort_tuning_fixture.h"
#include "support/script_writer.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"
#include "unit/ptr_array.h"

namespace velmora {
namespace {

using namespace test;

constexpr float kParkX = 1000.0f, kParkZ = 2000.0f, kParkHeading = 1.0f;

// Entry 1 creates the player's fortress (kind 0, into list slot 0) and a
// computer fortress (kind 1 of player 1, slot 1) and places them; entry 2
// waits `parkAfter` ticks, parks the player's fortress, waits `parkFor`
// ticks and puts it back (parkFor 0: never).
std::vector<uint8_t> MissionBytes(float x, float z, float heading, int parkAfter, int parkFor) {
    ScriptAssembler m;
    m.Label("e0").Emit("yield");
    m.Label("e1");
    m.Emit("create_str_packed_sel", {Str("keep"), U8(0x00), Sel(0), Sel(3)});
    m.Emit("copy_fort", {Sel(1), Sel(3)});
    m.Emit("set_f32", {Var(0x5d), F32(x)}).Emit("set_f32", {Var(0x5f), F32(z)});
    m.Emit("set_f32", {Var(0x5b), F32(heading)});
    m.Emit("create_str_packed_sel", {Str("rival"), U8(0x11), Sel(0), Sel(4)});
    m.Emit("copy_fort", {Sel(1), Sel(4)});
    m.Emit("set_f32", {Var(0x5d), F32(x + 300.0f)}).Emit("set_f32", {Var(0x5f), F32(z)});
    m.Emit("yield");
    m.Label("e2").Emit("wait_i8", {I8(int8_t(parkAfter))}).Emit("set_i8", {Var(0x101), I8(1)});
    if (parkFor > 0) m.Emit("wait_i8", {I8(int8_t(parkFor))}).Emit("set_i8", {Var(0x101), I8(0)});
    m.Label("idle").Emit("wait_i8", {I8(100)}).Emit("jump", {Code("idle")});
    m.Entry(0, "e0").Entry(1, "e1").Entry(2, "e2");
    return m.Bytes();
}

class ParkedFortSessionTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        WriteCountingAi();
        ScriptedInput.enabled = 1;
    }
    void TearDown() override {
        ScriptedInput.enabled = 0;
        ScriptedInput.keys = {};
        ParkedFort = ParkedFortRecord{};
        SessionTest::TearDown();
    }
    void WriteMission(const std::vector<uint8_t>& bytes) { dir_.Write("aiscript/greyvale/mission0.bin", bytes); }
    void Frame() {
        clock_.Advance(32);
        SimulationFrame(0);
    }
};

TEST_F(ParkedFortSessionTest, TheMissionParksThePlayersFortressAndPutsItBack) {
    WriteMission(MissionBytes(kParkX, kParkZ, kParkHeading, 3, 10));
    ASSERT_EQ(StartGameSession(0), 1);
    ASSERT_NE(MissionMachine, nullptr);
    Fort* player = MissionMachine->fortList[0];
    Fort* rival = MissionMachine->fortList[1];
    ASSERT_NE(player, nullptr);
    ASSERT_NE(rival, nullptr);
    ASSERT_EQ(CurrentPlayerView->followed, player);
    ASSERT_NE(rival->scriptMachine, nullptr);
    EXPECT_EQ(player->x, kParkX);
    EXPECT_EQ(player->heading, kParkHeading);
    const uint32_t requested = player->requestedFlags;

    TheGameClock.Reset();
    Frame();  // the rebase frame: five ticks, the park on the fourth
    ASSERT_TRUE(PlayerFortParked());
    EXPECT_EQ(ParkedFort.pending, 1);
    EXPECT_EQ(player->x, 10000.0f);
    EXPECT_EQ(player->z, 10000.0f);
    EXPECT_EQ(player->parked, 1u);

    // Parked: the rival's tick (and its AI) stops, the followed fortress
    // ticks on with its unit values capped, and its keys move nothing.
    const float rivalTicks = rival->scriptMachine->variables[0];
    const int32_t rivalHistory = rival->historyIndex;
    // A unit on the parked fortress's core, of a type whose cap is 2 x 3.
    test::InstallSmallUnitTable();
    UnitType& small = *UnitTypeAt(test::kTestUnitSmall);
    small.pair448[0] = 2.0f, small.pair448[1] = 3.0f;
    auto* unit = new FortUnit;
    ASSERT_EQ(BuildFortUnit(unit, player, player, &kCoreHex, 0, &small, 1, nullptr), 1);
    const float cap = 6.0f;
    unit->cappedValue = cap + 100.0f;
    const int32_t playerHistory = player->historyIndex;
    ScriptedInput.keys = {38, 37, 0, 0};  // forward and left
    Frame();
    EXPECT_EQ(rival->scriptMachine->variables[0], rivalTicks);
    EXPECT_EQ(rival->historyIndex, rivalHistory);
    EXPECT_NE(player->historyIndex, playerHistory);
    EXPECT_EQ(player->controlBits[0], 0);
    EXPECT_EQ(player->controlBits[1], 0);
    EXPECT_LE(unit->cappedValue, cap);
    ScriptedInput.keys = {};

    // The script puts it back: everything as it was, and the rival ticks.
    for (int i = 0; i < 12 && PlayerFortParked(); ++i) Frame();
    ASSERT_FALSE(PlayerFortParked());
    EXPECT_EQ(player->x, kParkX);
    EXPECT_EQ(player->z, kParkZ);
    EXPECT_EQ(player->heading, kParkHeading);
    EXPECT_EQ(player->requestedFlags, requested);
    EXPECT_EQ(player->parked, 0u);
    Frame();
    EXPECT_GT(rival->scriptMachine->variables[0], rivalTicks);
}

TEST_F(ParkedFortSessionTest, AGameLeftWhileParkedLeavesTheNextGamesFortressAtItsStart) {
    WriteMission(MissionBytes(kParkX, kParkZ, kParkHeading, 1, 0));  // parked, never put back
    ASSERT_EQ(StartGameSession(0), 1);
    TheGameClock.Reset();
    Frame();
    ASSERT_TRUE(PlayerFortParked());
    ShutdownGameSession();

    WriteMission(MissionBytes(-300.0f, 450.0f, -2.0f, 100, 0));
    ASSERT_EQ(StartGameSession(0), 1);
    EXPECT_FALSE(PlayerFortParked());
    Fort* player = CurrentPlayerView->followed;
    ASSERT_NE(player, nullptr);
    // The interface's per-frame reset finds nothing to put back.
    CurrentPlayerView->viewMode = 0;
    ResetPlayerFortIfPending();
    EXPECT_EQ(player->x, -300.0f);
    EXPECT_EQ(player->z, 450.0f);
    EXPECT_EQ(player->heading, -2.0f);
}

// End to end on the game session and the frame, fixed seed and manual
// clock: the mission parks the player's fortress (away from the origin and
// turned) and puts it back, then brings a rival into play away from the
// origin and turned; the rival's command unit fires at a world point beyond
// its reach (the shot is pulled in to it), its core is cratered by the
// player, the death blast shows over its core in its own frame, and the
// frame resets it; the shot flies on in the world on its course.
TEST_F(ParkedFortSessionTest, EndToEndParkRestoreThenARivalFiresAndDies) {
    GameSrand(2024);
    ScriptAssembler m;
    m.Label("e0").Emit("yield");
    m.Label("e1");
    m.Emit("create_str_packed_sel", {Str("keep"), U8(0x00), Sel(0), Sel(3)});
    m.Emit("copy_fort", {Sel(1), Sel(3)});
    m.Emit("set_f32", {Var(0x5d), F32(kParkX)}).Emit("set_f32", {Var(0x5f), F32(kParkZ)});
    m.Emit("set_f32", {Var(0x5b), F32(kParkHeading)}).Emit("yield");
    m.Label("e2").Emit("wait_i8", {I8(2)}).Emit("set_i8", {Var(0x101), I8(1)});
    m.Emit("wait_i8", {I8(6)}).Emit("set_i8", {Var(0x101), I8(0)});
    m.Emit("wait_i8", {I8(2)});
    m.Emit("create_str_packed_sel", {Str("battery"), U8(0x11), Sel(0), Sel(4)});
    m.Emit("copy_fort", {Sel(1), Sel(4)});
    m.Emit("set_f32", {Var(0x5d), F32(1300.0f)}).Emit("set_f32", {Var(0x5f), F32(2100.0f)});
    m.Emit("set_f32", {Var(0x5b), F32(0.7f)});
    m.Label("idle").Emit("wait_i8", {I8(100)}).Emit("jump", {Code("idle")});
    m.Entry(0, "e0").Entry(1, "e1").Entry(2, "e2");
    WriteMission(m.Bytes());
    ASSERT_EQ(StartGameSession(0), 1);
    test::SetRoundNumberTuning();
    test::InstallSmallUnitTable();
    test::InstallSmallProjTable();
    UnitType& command = *UnitTypeAt(test::kTestUnitCommand8);
    command.weaponProjType = test::kTestProjShell;
    command.firingRange[0] = command.firingRange[1] = 10.0f;  // near 10
    command.strength[0] = command.strength[1] = 20.0f;
    command.reachFactor = 2.0f;                               // far 40
    command.scaleRangeFactor = 1.0f;
    command.arc[2][0] = command.arc[2][1] = 4.0f;             // no arc
    command.accuracy[0] = command.accuracy[1] = 100.0f;
    test::FortDesign design;
    design.name = "battery";
    ASSERT_TRUE(test::FortDesignFromAscii(&design, {" o o o", "o o o o", " o o o"}, 15, 15));
    ASSERT_TRUE(test::RegisterFortDesign(&design));
    Fort* player = CurrentPlayerView->followed;
    ASSERT_NE(player, nullptr);

    TheGameClock.Reset();
    int frames = 0;
    while (!PlayerFortParked() && frames < 10) Frame(), ++frames;
    ASSERT_TRUE(PlayerFortParked());
    EXPECT_EQ(player->x, 10000.0f);
    while (PlayerFortParked() && frames < 30) Frame(), ++frames;
    ASSERT_FALSE(PlayerFortParked());
    EXPECT_EQ(player->x, kParkX);
    EXPECT_EQ(player->z, kParkZ);
    EXPECT_EQ(player->heading, kParkHeading);
    Fort* rival = nullptr;
    while (!(rival = MissionMachine->fortList[1]) && frames < 40) Frame(), ++frames;
    ASSERT_NE(rival, nullptr);
    EXPECT_EQ(rival->x, 1300.0f);
    EXPECT_EQ(rival->heading, 0.7f);
    FortUnit* gun = rival->commandUnit;
    ASSERT_NE(gun, nullptr);
    Frame();  // its units ramp their values from their type

    // It fires at a world point 60 units off at its facing's bearing: the
    // shot is aimed at the far limit of 40 along that bearing.
    float muzzle[3];
    gun->GetWorldPoint(0, muzzle);
    const float bearing = rival->heading + gun->facing;
    gun->primaryTarget = TargetRef{kTargetWorldPoint, nullptr, muzzle[0] + 60.0f * std::sin(bearing), 5.0f,
                                   muzzle[2] + 60.0f * std::cos(bearing)};
    MovingObject* shot = gun->FireWeapon(0, 0.0f, 0);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->parentMatrix, nullptr);
    const float course = std::atan2(shot->velocity[0], shot->velocity[2]);
    EXPECT_NEAR(std::remainder(course - bearing, 6.2831853f), 0.0f, 1e-3f);

    // The player craters the rival's core: its command unit is lost, and the
    // death sequence runs to the frame's reset.
    rival->CraterFortHex(kCoreHex, 1, 1, 1, 0, player->ownId, 0);
    bool blastSeen = false;
    bool rivalInPlay = true;
    for (int i = 0; i < 200 && rivalInPlay; ++i) {
        Frame();
        if (rival->death.blast && !blastSeen) {
            blastSeen = true;
            EXPECT_EQ(rival->death.blast->parentMatrix, &rival->transform);
            const HexCentre core = HexCellCentre(kCoreHex);
            EXPECT_FLOAT_EQ(rival->death.blast->position[0], core.x);
            EXPECT_FLOAT_EQ(rival->death.blast->position[2], core.z);
        }
        rivalInPlay = false;
        for (Fort* f = TheFortList.first; f; f = f->next) rivalInPlay |= f == rival;
    }
    EXPECT_TRUE(blastSeen);
    EXPECT_FALSE(rivalInPlay);
    // The player's fortress is where the mission put it; the shot flies on.
    EXPECT_EQ(player->x, kParkX);
    EXPECT_EQ(player->z, kParkZ);
    bool flying = false;
    for (MovingObject* o = ActiveObjects[kProjectilePool].head; o; o = o->next) flying |= o == shot;
    ASSERT_TRUE(flying);
    EXPECT_EQ(shot->firingFort, nullptr);
    EXPECT_NEAR(std::remainder(std::atan2(shot->velocity[0], shot->velocity[2]) - bearing, 6.2831853f), 0.0f, 1e-3f);
    test::ClearFortDesigns();
}

TEST(SessionDisplayTest, TheFrameworksReaderCarriesTheSettingsDeviceFlag) {
    SetSessionDisplayReader(nullptr);
    const int32_t kept = DisplayDeviceFlag;
    for (int32_t flag : {1, 0}) {
        DisplayDeviceFlag = flag;
        EXPECT_EQ(ReadSessionDisplay().deviceFlag, flag);
    }
    DisplayDeviceFlag = kept;
}

}  // namespace
}  // namespace velmora
