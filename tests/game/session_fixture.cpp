/*
 * Builds everything a headless session reads in the test's temporary folder, then points the
 * game's clock, display, screen and message-box hooks at the test. SetUp needs its order: the file
 * layer is created on the folder first, and the device must exist before the display record can
 * carry it. The readers are plain functions, so the record they share is static and set afresh for
 * each test. TearDown shuts the session down first, while the hooks, the device and the file layer
 * are still there.
 */
#include "game/session_fixture.h"

#include "game/app_state.h"
#include "frontend/front_end_state.h"
#include "game/game_clock.h"
#include "app/game_session.h"
#include "gameui/art/gui_art.h"
#include "host/d3d/render_target_access.h"
#include "host/system/message_box.h"
#include "platform/file/file_system.h"
#include "scene/sky/world_setup.h"
#include "support/fort/fort_texture_files.h"
#include "support/gamedata_writer.h"
#include "support/gui_sheet_writer.h"
#include "support/script_writer.h"
#include "savegame/saved_game_flag.h"

namespace velmora::test {

SessionDisplay SessionTest::display;

namespace {
// The message-box answerer captures nothing, so it reaches the running test's reports through this
// pointer; while it is null the text is dropped.
std::vector<std::string>* g_reports = nullptr;
SessionDisplay ReadTestDisplay() { return SessionTest::display; }
// The interface's art sees the same display (a back buffer of its size).
GuiScreenFacts ReadTestScreen() {
    const SessionDisplay& d = SessionTest::display;
    GuiScreenFacts facts;
    facts.present = true;
    facts.width = d.screenWidth;
    facts.height = d.screenHeight;
    facts.bitsPerPixel = int32_t(d.bitCount);
    facts.greenMask = d.greenMask;
    // Two bytes a pixel at 16 bits, so 640 pixels make 1280 bytes; other depths are taken as one
    // byte a pixel.
    facts.pitchBytes = d.screenWidth * (d.bitCount == 16 ? 2 : 1);
    facts.zPitchBytes = d.screenWidth * 2;
    return facts;
}
}  // namespace

void SessionTest::SetUp() {
    SetClock(&clock_);
    ASSERT_NE(FileSystem::Create(dir_.Path()), nullptr);
    GameDataWriter data;
    data.AddWorld(data.AddString("Tower"));
    data.WriteTo(dir_.Path());
    WriteFortTextures(dir_.Path(), {'G', 'I', 'F', '8', '9', 'a'});
    WriteScripts();
    pixels_.assign(8 * 8, 0);
    // A row of 8 two-byte pixels takes 16 bytes. The target points into pixels_, which must not be
    // resized while the device lives.
    RasterTarget target{reinterpret_cast<uint8_t*>(pixels_.data()), 16, 8, 8, 16, 0xF800, 0x07E0, 0x001F, nullptr};
    device_ = HostD3DDevice::Create(D3dDeviceKind::kSoftwareRgb,
                                    std::make_unique<FixedTargetAccess>(target, nullptr, nullptr));
    ASSERT_NE(device_, nullptr);
    display = SessionDisplay{};
    display.pixelFormatKnown = true;
    display.bitCount = 16;
    display.redMask = 0xF800;
    display.greenMask = 0x07E0;
    display.blueMask = 0x001F;
    display.screenWidth = 640;
    display.screenHeight = 480;
    display.device = device_;
    SetSessionDisplayReader(ReadTestDisplay);
    ASSERT_TRUE(WriteGuiArtSheets(dir_.Path(), false));
    ASSERT_TRUE(WriteGuiArtSheets(dir_.Path(), true));
    SetGuiScreenReader(ReadTestScreen);
    g_reports = &reports;
    SetHeadlessMessageBoxAnswerer([](const char* text, const char*, uint32_t) {
        if (g_reports) g_reports->push_back(text);
        return 1;
    });
    CurrentMission = kNoMission;
    TrainingGameFlag = 0;
    SetupGameFlag = 0;
    SavedGameFlag = 0;
    BuilderFlag = 0;
    CurrentWorld = 0;
    MissionScriptNumber = 0;
    WorldFogMode = 2;
    // Outside a frame the game is at its frame's first tick, whatever frames
    // a test before this one ran (sounds are played on the first tick only).
    TickIndex = 0;
}

void SessionTest::WriteScripts() {
    // The mission script of every world and number the tests choose: entry 0
    // marks variable 0, entry 1 variable 1, entry 2 yields every tick.
    ScriptAssembler mission;
    mission.Label("e0").Emit("set_i8", {Var(0), I8(1)}).Emit("yield");
    mission.Label("e1").Emit("set_i8", {Var(1), I8(1)}).Emit("yield");
    mission.Label("e2").Emit("yield").Emit("jump", {Code("e2")});
    mission.Entry(0, "e0").Entry(1, "e1").Entry(2, "e2");
    const std::vector<uint8_t> bytes = mission.Bytes();
    for (int world = 0; world < 14; ++world) {
        std::string folder = WorldFolder(world);
        // Keeps what follows the last backslash, so a path ending in \greyvale gives
        // aiscript/greyvale; without a backslash npos plus 1 wraps to 0 and the whole name stays.
        folder = "aiscript/" + folder.substr(folder.rfind('\\') + 1);
        for (int number = 0; number < 10; ++number) {
            for (const char* kind : {"mission", "single", "multi"})
                dir_.Write(folder + "/" + kind + std::to_string(number) + ".bin", bytes);
        }
    }
    ScriptAssembler ai;
    ai.Label("top").Emit("yield").Emit("jump", {Code("top")});
    dir_.Write("aiscript/ai_fort/fortai.bin", ai.Bytes());
}

void SessionTest::WriteCountingAi() {
    ScriptAssembler ai;
    // The count comes before the yield, so the first run already leaves 1. The file replaces the
    // idle script, so write it before the session starts and loads it.
    ai.Label("top").Emit("inc", {Var(0)}).Emit("yield").Emit("jump", {Code("top")});
    dir_.Write("aiscript/ai_fort/fortai.bin", ai.Bytes());
}

void SessionTest::TearDown() {
    ShutdownGameSession();
    DeleteFortBuilderObjects();
    SetHeadlessMessageBoxAnswerer(nullptr);
    g_reports = nullptr;
    SetSessionDisplayReader(nullptr);
    SetGuiScreenReader(nullptr);
    // TearDown also runs after a failed assertion in SetUp, when there may be no device to
    // release.
    if (device_) device_->Release();
    FileSystem::Destroy();
    SetClock(nullptr);
}

}  // namespace velmora::test
