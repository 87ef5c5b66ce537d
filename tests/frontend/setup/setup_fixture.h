// A set-up test's world: a temporary game folder as the file layer's root,
// a headless 640 x 480 display with the fixture fonts, the set-up strings
// on string-list page 0, valleys with their mission-list scripts and the
// fortress designs they name (each with its command unit, from the small
// unit table), and a fatal report that throws.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "frontend/front_end_state.h"
#include "frontend/setup/last_setup.h"
#include "frontend/setup/setup_screen.h"
#include "gui/dialog/modal_box.h"
#include "gui/menu/menu_list_entry.h"
#include "gui/menu/scrub_string_lists.h"
#include "platform/base/game_random.h"
#include "platform/debug/report_error.h"
#include "platform/file/file_system.h"
#include "platform/sound/game_sound.h"
#include "fort/fort_file.h"
#include "game/hex_cells.h"
#include "support/design_file_writer.h"
#include "support/fort/fort_tuning_fixture.h"
#include "support/font_test_blocks.h"
#include "support/gui_test_display.h"
#include "support/mission_list_writer.h"
#include "support/mult_art_writer.h"
#include "support/scrub_writer.h"
#include "support/setup_string_page.h"
#include "support/temp_dir.h"

namespace velmora::test {

struct FatalReport : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class RecordingSoundKeys : public GameSoundSink {
public:
    void PlaySoundAt(int, float, float, float, int) override {}
    void PlaySoundClassDefault(int) override {}
    void PlaySoundKey(int key) override { keys.push_back(key); }
    std::vector<int> keys;
};

inline DesignFileDesc Design(DesignVersion version, uint8_t style, const std::string& name) {
    DesignFileDesc d;
    d.version = version;
    d.style = style;
    d.name = name;
    d.cells = {DesignCellDesc{16, 16}, DesignCellDesc{17, 16}};
    // Its command unit at the core: a design without one is damaged.
    d.units = {DesignUnitDesc{0, 16, 16, uint16_t(kTestUnitCommand8), kTestShortNames[kTestUnitCommand8]}};
    return d;
}

class SetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        display_ = std::make_unique<GuiTestDisplay>(640, 480, 16);
        ASSERT_TRUE(display_->Ok());
        // Fonts 7 and 21 (the set-up texts) beside the usual ones.
        fonts_ = std::make_unique<FixtureFonts>(dir_, std::vector<int>{575}, std::vector<int>{511});  // also roots the file layer in dir_
        const std::vector<uint8_t> strings = SetupStringPage();
        ScrubStringLists[0] = ParseScrubStringPage(strings.data(), strings.size(), 0);
        ASSERT_NE(ScrubStringLists[0], nullptr);
        SetFortClassReader(ReadFortFileClass);
        // The unit table and hex distances the design check reads: the
        // set-up judges each fortress as the battle's start does.
        SetRoundNumberTuning();
        InstallSmallUnitTable();
        BuildHexDistanceOrder();
        ErrorReportHooks hooks = DefaultErrorReportHooks();
        hooks.show = [](const char* text) { LastFatal() = text; };
        hooks.shutdown = [] {};
        hooks.end = [] { throw FatalReport(LastFatal()); };
        SetErrorReportHooks(hooks);
        SetGameSoundSink(&sounds_);
        GameSrand(63);
        LastSetupRecord = new LastSetup();
    }
    void TearDown() override {
        DeleteModalBox();
        DeleteSetupScreen();
        DeleteScoreScreen();
        delete LastSetupRecord;
        LastSetupRecord = nullptr;
        SetGameSoundSink(nullptr);
        SetErrorReportHooks(DefaultErrorReportHooks());
        SetFortClassReader(nullptr);
        FreeScrubStringLists(ScrubStringLists[0]);
        ScrubStringLists[0] = nullptr;
        fonts_.reset();
        display_.reset();
        FileSystem::Destroy();
        GameKind = SetupGameFlag = NetworkGameFlag = 0;
    }

    static std::string& LastFatal() {
        static std::string text;
        return text;
    }
    void Valley(const std::string& folder, const std::string& list, const std::vector<MissionListEntryDesc>& m) {
        dir_.Write("aiscript/" + folder + "/" + list + ".bin", MissionListScript(m));
    }
    void Fort(const std::string& relative, const DesignFileDesc& d) { dir_.Write(relative, WriteDesignFile(d)); }
    std::vector<uint8_t> Bytes(const std::string& relative) const { return ReadFileBytes(dir_ / relative); }
    static std::vector<uint8_t> ReadFileBytes(const std::string& path) {
        std::vector<uint8_t> out;
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            int c;
            while ((c = std::fgetc(f)) != EOF) out.push_back(uint8_t(c));
            std::fclose(f);
        }
        return out;
    }
    static std::string BoxText() { return CurrentModalBox ? CurrentModalBox->text : std::string(); }

    // Three missions of greyvale for games against computer players: keep
    // designs for every slot.
    void ThreeMissions(const std::string& list = "single") {
        MissionListEntryDesc a;
        a.name = "Border Clash";
        a.number = 21.0f;
        a.options[0] = 1, a.options[1] = 2, a.options[2] = 1, a.options[3] = 0;
        for (int k = 0; k < 4; ++k) a.forts[k] = "keep" + std::to_string(k) + ".for";
        MissionListEntryDesc b = a;
        b.name = "Siege";
        b.number = 22.7f;
        b.teams[1] = 0;
        MissionListEntryDesc c = a;
        c.name = "Last Stand";
        c.number = 23.0f;
        c.teams[2] = -1;
        Valley("greyvale", list, {a, b, c});
        for (int k = 0; k < 4; ++k)
            Fort("aiscript/greyvale/keep" + std::to_string(k) + ".for",
                 Design(DesignVersion::k12, uint8_t(k), "Keep " + std::to_string(k)));
    }

    TempDir dir_;
    std::unique_ptr<GuiTestDisplay> display_;
    std::unique_ptr<FixtureFonts> fonts_;
    RecordingSoundKeys sounds_;
};

}  // namespace velmora::test
