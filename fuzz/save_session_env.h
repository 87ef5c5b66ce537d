// The save-file targets' surroundings (header only): a headless game
// session on the real file layer in a scratch folder (a test-built
// gamedata file, the fortress textures, the interface art, a software 3D
// device, a manual clock), whose mission script brings two fortresses
// from design files into play away from the origin and turned, with the
// fortress-AI script running: a career game in progress, each fortress
// with a unit beside its command unit, the second's command unit's shells
// in flight (two at the first fortress, one out into the open to end at
// its lifetime), the player's career fortress file named in the statistics
// (so that every save carries it embedded). `Base()` is a save of that
// game, made once by the game's own save: a load of it puts the game back
// as it was after each input.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "fort/fort.h"
#include "frontend/front_end_state.h"
#include "frontend/score_screen.h"
#include "fuzz_support.h"
#include "game/app_state.h"
#include "game/game_choices.h"
#include "game/game_clock.h"
#include "game/session_display.h"
#include "game/simulation_frame.h"
#include "gameui/art/gui_art.h"
#include "host/d3d/d3d_device.h"
#include "host/d3d/render_target_access.h"
#include "host/system/message_box.h"
#include "platform/base/clock.h"
#include "platform/base/game_random.h"
#include "platform/file/file_system.h"
#include "savegame/load_game.h"
#include "savegame/save_game.h"
#include "savegame/save_game_services.h"
#include "savegame/save_record_routines.h"
#include "savegame/saved_game_flag.h"
#include "scene/sky/world_setup.h"
#include "support/design_file_writer.h"
#include "support/fort/ascii_fort.h"
#include "support/fort/fort_battle.h"
#include "support/fort/fort_design_files.h"
#include "support/fort/fort_tuning_fixture.h"
#include "support/gamedata_writer.h"
#include "support/gui_sheet_writer.h"
#include "support/script_writer.h"
#include "world/world_folders.h"

namespace velmora::fuzz {

class SaveSessionEnv {
public:
    static constexpr const char* kBaseSave = "SaveGame\\base.sav";
    // The career fortress file the statistics name; a career save embeds it.
    static constexpr const char* kCareerFortFile = "savegame\\crv0001.a";
    static constexpr int kCareerGameKind = 1;

    SaveSessionEnv() {
        root_ = ScratchFolder();
        if (root_.empty() || !FileSystem::Create(root_)) Fail("file layer");
        SetClock(&clock_);
        test::GameDataWriter data;
        data.AddWorld(data.AddString("Tower"));
        data.WriteTo(root_);
        for (const char* t : {"fltstn1", "fltstn2", "fltstn3", "fltstn4", "fltstng1", "fltstng2", "fltstng3",
                              "fltstng4", "fltstnq", "fltstnc", "fltstnqc"})
            WriteBytes(root_, std::string(t) + ".gif", std::vector<uint8_t>{'G', 'I', 'F', '8', '9', 'a'});
        WriteScripts();
        const test::AsciiRows shapes[2] = {{" o o o", "o o o o", " o o o"}, {"o o o", " o o o", "o o o"}};
        for (int i = 0; i < 2; ++i) {
            designs_[i].name = i == 0 ? "keep" : "rival";
            if (!test::FortDesignFromAscii(&designs_[i], shapes[i], 15, 15) || !test::RegisterFortDesign(&designs_[i]))
                Fail("designs");
        }
        pixels_.assign(8 * 8, 0);
        RasterTarget target{reinterpret_cast<uint8_t*>(pixels_.data()), 16, 8, 8, 16, 0xF800, 0x07E0, 0x001F,
                            nullptr};
        device_ = HostD3DDevice::Create(D3dDeviceKind::kSoftwareRgb,
                                        std::make_unique<FixedTargetAccess>(target, nullptr, nullptr));
        if (!device_) Fail("device");
        Display() = SessionDisplay{};
        SessionDisplay& d = Display();
        d.pixelFormatKnown = true;
        d.bitCount = 16;
        d.redMask = 0xF800;
        d.greenMask = 0x07E0;
        d.blueMask = 0x001F;
        d.screenWidth = 640;
        d.screenHeight = 480;
        d.device = device_;
        SetSessionDisplayReader([] { return Display(); });
        if (!test::WriteGuiArtSheets(root_, false) || !test::WriteGuiArtSheets(root_, true)) Fail("art");
        SetGuiScreenReader(ReadScreen);
        SetHeadlessMessageBoxAnswerer([](const char*, const char*, uint32_t) { return 1; });
        if (!GameFileSystem()->MakeDirectory("SaveGame")) Fail("save folder");
        TheSaveGameServices = DefaultSaveGameServices();
        TheSaveGameServices.showMessage = [](const char*) {};
        TheSaveGameServices.endGameToFrontEnd = [](const char*) { Ended() = true; };
        TheSaveGameServices.restartSession = [] { Restarts()++; };
        TheSaveRecordRoutines = RecordCodecRoutines();
        CurrentMission = kNoMission;
        TrainingGameFlag = 0;
        SetupGameFlag = 0;
        SavedGameFlag = 0;
        BuilderFlag = 0;
        CurrentWorld = 0;
        MissionScriptNumber = 0;
        WorldFogMode = 2;
        GameSrand(77);
        if (StartGameSession(0) != 1) Fail("session");
        InstallTables();
        TheGameClock.Reset();
        for (int frame = 0; frame < 60 && CountForts(TheFortList) < 2; ++frame) Frame();
        if (CountForts(TheFortList) != 2) Fail("fortresses");
        for (Fort* f = TheFortList.first; f; f = f->next)
            if (!test::BuildSmallUnitBesideCore(f)) Fail("units");
        for (int frame = 0; frame < 10; ++frame) Frame();
        if (!test::FireShellsFromCommandUnit(TheFortList.first->next, TheFortList.first, 3, [this] { Frame(); })) Fail("shells");
        // The career player's line in the statistics and the fortress file
        // it names.
        if (!Score) Score = new ScoreScreen;
        Score->localPlayer = 0;
        char* path = reinterpret_cast<char*>(Score->records[0] + kScorePlayerTextOffset[1]);
        std::snprintf(path, 32, "%s", kCareerFortFile);
        WriteBytes(root_, "SaveGame/crv0001.a", test::WriteDesignFile(test::DesignFileOf(designs_[0])));
        GameKind = kCareerGameKind;
        identity_ = Identity::Running();
        if (!SaveGame(kBaseSave)) Fail("base save");
        base_ = ReadFile(kBaseSave);
        if (base_.empty()) Fail("base save bytes");
    }
    ~SaveSessionEnv() {
        ShutdownGameSession();
        delete Score;
        Score = nullptr;
        test::ClearFortDesigns();
        TheSaveGameServices = DefaultSaveGameServices();
        SetHeadlessMessageBoxAnswerer(nullptr);
        SetSessionDisplayReader(nullptr);
        SetGuiScreenReader(nullptr);
        if (device_) device_->Release();
        FileSystem::Destroy();
        SetClock(nullptr);
    }
    SaveSessionEnv(const SaveSessionEnv&) = delete;
    SaveSessionEnv& operator=(const SaveSessionEnv&) = delete;

    const std::string& Root() const { return root_; }
    const std::vector<uint8_t>& Base() const { return base_; }

    // One frame of the game, 32 ms on.
    void Frame() {
        clock_.Advance(32);
        SimulationFrame(0);
    }
    // Puts the game back as the base save holds it: in place, or through a
    // new session when a load ended the game.
    void Restore() {
        identity_.MakeRunning();
        if (Ended()) {
            Ended() = false;
            ShutdownGameSession();
            if (StartGameSession(0) != 1) Fail("new session");
            InstallTables();
        }
        if (!LoadGame(kBaseSave)) Fail("base load");
    }
    std::vector<uint8_t> ReadFile(const char* name) const {
        std::string path = root_ + "/" + name;
        for (char& c : path)
            if (c == '\\') c = '/';
        std::vector<uint8_t> bytes;
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            uint8_t buffer[4096];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
            std::fclose(f);
        }
        return bytes;
    }
    static bool& Ended() {
        static bool ended = false;
        return ended;
    }
    static int& Restarts() {
        static int restarts = 0;
        return restarts;
    }

private:
    // What the running game's identity is made of.
    struct Identity {
        decltype(CurrentWorld) world;
        decltype(MissionScriptNumber) missionScript;
        decltype(CurrentMission) mission;
        decltype(GameParameterWord) setting;
        decltype(GameKind) kind;
        decltype(NetworkGameFlag) network;
        decltype(SetupGameFlag) setup;
        static Identity Running() {
            return {CurrentWorld, MissionScriptNumber, CurrentMission, GameParameterWord,
                    GameKind,     NetworkGameFlag,     SetupGameFlag};
        }
        void MakeRunning() const {
            CurrentWorld = world;
            MissionScriptNumber = missionScript;
            CurrentMission = mission;
            GameParameterWord = setting;
            GameKind = kind;
            NetworkGameFlag = network;
            SetupGameFlag = setup;
        }
    };

    // The small unit and projectile tables the battle's units and shells
    // are of (a new session reads the game's own again).
    static void InstallTables() {
        test::InstallSmallUnitTable();
        test::InstallSmallProjTable();
    }
    [[noreturn]] static void Fail(const char* what) {
        std::fprintf(stderr, "save session set-up failed: %s\n", what);
        std::abort();
    }
    static SessionDisplay& Display() {
        static SessionDisplay display;
        return display;
    }
    static GuiScreenFacts ReadScreen() {
        const SessionDisplay& d = Display();
        GuiScreenFacts facts;
        facts.present = true;
        facts.width = d.screenWidth;
        facts.height = d.screenHeight;
        facts.bitsPerPixel = int32_t(d.bitCount);
        facts.greenMask = d.greenMask;
        facts.pitchBytes = d.screenWidth * (d.bitCount == 16 ? 2 : 1);
        facts.zPitchBytes = d.screenWidth * 2;
        return facts;
    }
    // Every world's mission scripts place the two fortresses after two
    // ticks; the fortress-AI script counts in variable 0 and yields.
    void WriteScripts() {
        test::ScriptAssembler m;
        m.Label("e0").Emit("yield");
        m.Label("e1").Emit("yield");
        m.Label("e2").Emit("wait_i8", {test::I8(2)});
        struct Place {
            const char* design;
            uint8_t kind;
            float x, z, heading;
        } const places[2] = {{"keep", 0x00, -2400.0f, 3100.0f, 2.2f}, {"rival", 0x11, -2250.0f, 3050.0f, -2.2f}};
        for (int i = 0; i < 2; ++i) {
            const Place& p = places[i];
            m.Emit("create_str_packed_sel",
                   {test::Str(p.design), test::U8(p.kind), test::Sel(0), test::Sel(uint8_t(3 + i))});
            m.Emit("copy_fort", {test::Sel(1), test::Sel(uint8_t(3 + i))});
            m.Emit("set_f32", {test::Var(0x5d), test::F32(p.x)}).Emit("set_f32", {test::Var(0x5f), test::F32(p.z)});
            m.Emit("set_f32", {test::Var(0x5b), test::F32(p.heading)});
        }
        m.Label("idle").Emit("wait_i8", {test::I8(100)}).Emit("jump", {test::Code("idle")});
        m.Entry(0, "e0").Entry(1, "e1").Entry(2, "e2");
        const std::vector<uint8_t> mission = m.Bytes();
        for (int world = 0; world < 14; ++world) {
            std::string folder = WorldFolder(world);
            folder = "aiscript/" + folder.substr(folder.rfind('\\') + 1);
            for (int number = 0; number < 10; ++number)
                for (const char* kind : {"mission", "single", "multi"})
                    WriteBytes(root_, folder + "/" + kind + std::to_string(number) + ".bin", mission);
        }
        test::ScriptAssembler ai;
        ai.Label("top").Emit("inc", {test::Var(0)}).Emit("yield").Emit("jump", {test::Code("top")});
        WriteBytes(root_, "aiscript/ai_fort/fortai.bin", ai.Bytes());
    }

    std::string root_;
    ManualClock clock_{50000};
    std::vector<uint16_t> pixels_;
    HostD3DDevice* device_ = nullptr;
    test::FortDesign designs_[2];
    std::vector<uint8_t> base_;
    Identity identity_{};
};

}  // namespace velmora::fuzz
