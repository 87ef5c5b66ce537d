// The front-end pages' test fixtures: the career data and fixture fonts in
// a temporary data folder, a 16-bit display (640 x 480 for the career
// pages), a manual clock, scripted input and a sound sink that lists the
// keys played.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "frontend/career/chronicle_device.h"
#include "frontend/front_end_state.h"
#include "frontend/mission_map/mission_map_screen.h"
#include "frontend/shell_screen.h"
#include "gui/surface/gui_app_link.h"
#include "platform/base/clock.h"
#include "platform/input/cursor_set.h"
#include "platform/sound/game_sound.h"
#include "support/career_fixture.h"
#include "support/font_test_blocks.h"
#include "support/gui_test_display.h"
#include "support/temp_dir.h"

namespace velmora::test {

class SoundKeys : public GameSoundSink {
public:
    void PlaySoundAt(int, float, float, float, int) override {}
    void PlaySoundClassDefault(int) override {}
    void PlaySoundKey(int key) override { keys.push_back(key); }
    // Kept sounds are numbered from 1; stopping one is recorded.
    uint32_t PlaySoundKeyKept(int key) override {
        keys.push_back(key);
        return ++keptVoices;
    }
    void StopKeptSound(uint32_t voice) override {
        if (voice != 0) stopped.push_back(voice);
    }
    std::vector<int> keys;
    uint32_t keptVoices = 0;
    std::vector<uint32_t> stopped;
};

// What every front-end page test makes and links, over any GoogleTest base
// (a plain test, or one with parameters).
template <class Base>
class FrontEndPageTest : public Base {
protected:
    // Links the clock, the sound sink and the interface (the phase in
    // `phase_`, the cursor set given), writes the career data and makes a
    // 16-bit display of the size, the fixture fonts and the input; the
    // first mission is current.
    void OpenPages(int32_t width, int32_t height, CursorSet* const* cursors = nullptr) {
        SetClock(&clock_);
        SetGameSoundSink(&sounds_);
        WriteCareerData(dir_);
        LinkGuiToApp(&phase_, cursors);
        display_ = std::make_unique<GuiTestDisplay>(width, height, 16);
        fonts_ = std::make_unique<FixtureFonts>(dir_);
        input_ = std::make_unique<ShellInput>();
        CurrentMission = 1;
    }
    // Undoes OpenPages: no mission is current.
    void ClosePages() {
        input_.reset();
        fonts_.reset();
        display_.reset();
        LinkGuiToApp(nullptr, nullptr);
        SetGameSoundSink(nullptr);
        SetClock(nullptr);
        CurrentMission = 0xFFFF;
    }

    uint8_t phase_ = kGuiPhaseFrontEndRunning;
    TempDir dir_;
    ManualClock clock_{10000};
    SoundKeys sounds_;
    std::unique_ptr<GuiTestDisplay> display_;
    std::unique_ptr<FixtureFonts> fonts_;
    std::unique_ptr<ShellInput> input_;
};

class CareerTest : public FrontEndPageTest<::testing::Test> {
protected:
    void SetUp() override {
        OpenPages(640, 480);
        ShellScreenId = 1;
    }
    void TearDown() override {
        delete TheChronicleDevice;
        TheChronicleDevice = nullptr;
        delete TheMissionMapScreen;
        TheMissionMapScreen = nullptr;
        DeleteScoreScreen();
        ClosePages();
        ShellScreenId = 0;
    }
    // Opens the device and runs frames until its pages are shown.
    ChronicleDevice& OpenDevice() {
        TheChronicleDevice = new ChronicleDevice;
        for (int i = 0; i < 40 && TheChronicleDevice->state != 3; ++i) Step();
        return *TheChronicleDevice;
    }
    void Step() {
        input_->Snapshot();
        TheChronicleDevice->Frame();
        clock_.Advance(16);
    }
    void ClickZone(int zone) {
        input_->Click(kCareerZones[zone].CentreX(), kCareerZones[zone].CentreY());
        Step();
    }
};

}  // namespace velmora::test
