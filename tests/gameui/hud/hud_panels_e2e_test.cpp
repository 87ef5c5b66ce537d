// End to end: a game from test-built data on a headless 640 x 480 x 16
// display in full screen (two flip pages), frames in the scene's order on
// a manual clock: the followed fortress in a wind with a nav point. A
// script adds ore and only the ore counter reaches the pages, on two
// successive flips; the goals panel shows the nav point, then the goals
// page once its time has come; a cheat word typed into the chat line adds
// rock and shows its message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fort/fort.h"
#include "frontend/front_end_state.h"
#include "frontend/score_sides.h"
#include "gameui/art/gui_art.h"
#include "gameui/cheat/cheat_words.h"
#include "gameui/draw2d/draw_locks.h"
#include "gameui/draw2d/draw_target.h"
#include "gameui/gui_display.h"
#include "gameui/hud/hud_panels.h"
#include "gameui/hud/hud_state.h"
#include "gameui/radar/nav_points.h"
#include "gameui/text/bitmap_font.h"
#include "gameui/viewport/viewport_3d.h"
#include "host/display/surface.h"
#include "network/chat_input.h"
#include "script/script_variables.h"
#include "script/script_vm.h"
#include "support/fort/fort_game_fixture.h"
#include "world/wind_field.h"
#include "world/world_model.h"

namespace velmora {
namespace {

constexpr uint16_t kFortOre = 0x59;
constexpr uint16_t kStalePage = 0xF81F;
constexpr uint16_t kTamperedPage = 0x07FF;

class HudPanelsGame : public test::GuiDisplayTest {
protected:
    void SetUp() override {
        GuiDisplayTest::SetUp();
        test::ResetHudWorld();
        CurrentPlayerView = PlayerViews;
        SelectGuiLayout(640);
        ASSERT_TRUE(WriteSheets());
        ASSERT_TRUE(CreateDisplay(640, 480, 16));
        ASSERT_NE(info_->backBufferFlips, 0u);
        ASSERT_EQ(LoadGuiArt(), 1);
        InitGuiSprites();
        InitGuiFonts();
        fort_ = game_.BringIntoPlay({"o o o", " o o "}, 14, 14);
        ASSERT_NE(fort_, nullptr);
        fort_->ore = 100.0f, fort_->rock = 20.0f, fort_->crystal = 3.0f;
        CurrentPlayerView->followed = fort_;
        SetUniformWind(0.004f, 0.0f);
        std::snprintf(nav_.label, sizeof nav_.label, "A-GATE");
        nav_.position[0] = 300.0f, nav_.position[2] = 900.0f;
        TheNavPoints.Store(&nav_);
        TheNavPoints.SelectFirst();
        vm_.currentFort = fort_;
        std::snprintf(vm_.objectiveTexts[0], sizeof vm_.objectiveTexts[0], "Reach the gate");
        ScoreScreen::StoreTeamStat(Score, Score->PlayerTeam(Score->localPlayer) & 3, kScoreSideGoalCountField, 1);
        MissionMachine = &vm_;
        gui_ = std::make_unique<GameScreenGui>();
        TheGameScreenGui = gui_.get();
        ResizeViewport3D(0, 0);
    }
    void TearDown() override {
        MissionMachine = nullptr;
        delete TheChatInput;
        TheChatInput = nullptr;
        TheNavPoints.Clear();
        SetUniformWind(0.0f, 0.0f);
        CurrentPlayerView->followed = nullptr;
        gui_.reset();
        // The fonts read the sheets the display's teardown frees.
        for (BitmapFont& font : GuiFonts) font = BitmapFont{};
        test::ResetHudWorld();
        GuiDisplayTest::TearDown();
    }

    // One frame in the scene's order; the panel list copied is kept.
    void Frame(const std::function<void()>& beforeFlush = {}) {
        gui_->CheckViewSize();
        UpdateGameScreenGui();
        DrawGameScreenGuiLocked();
        copied_.assign(gui_->panelList, gui_->panelList + gui_->panelCount);
        if (beforeFlush) beforeFlush();
        gui_->FlushDirtyRects();
        DrawScreenTopLayer();
        gui_->EndFrame();
        D3DAppShowBackBuffer(0);
        ++TheGameClock.frameCount;
    }
    // The rectangles other than the radar's (redrawn every second frame).
    std::vector<DirtyRect> CopiedBesidesRadar() const {
        const GuiSprite& radar = CurrentGuiSprites.main[230];
        std::vector<DirtyRect> out;
        for (const DirtyRect& r : copied_)
            if (!(r.x == radar.x - radar.hotX && r.y == radar.y - radar.hotY)) out.push_back(r);
        return out;
    }
    static DirtyRect RectOf(int n) {
        const GuiSprite& s = CurrentGuiSprites.main[n];
        return DirtyRect{s.x - s.hotX, s.y - s.hotY, s.width, s.height};
    }
    std::vector<uint16_t> Pixels(Surface* s, const DirtyRect& r) {
        std::vector<uint16_t> out;
        SurfaceView v;
        if (Failed(s->LockView(&v))) return out;
        for (int32_t y = r.y; y < r.y + r.height; ++y)
            for (int32_t x = r.x; x < r.x + r.width; ++x) out.push_back(v.Row16(y)[x]);
        s->Unlock();
        return out;
    }
    void Paint(Surface* s, const DirtyRect& r, uint16_t colour) {
        SurfaceView v;
        if (Failed(s->LockView(&v))) return;
        for (int32_t y = r.y; y < r.y + r.height; ++y)
            for (int32_t x = r.x; x < r.x + r.width; ++x) v.Row16(y)[x] = colour;
        s->Unlock();
    }

    test::FortGameFixture game_;
    Fort* fort_ = nullptr;
    WorldObject nav_;
    ScriptVM vm_;
    std::unique_ptr<GameScreenGui> gui_;
    std::vector<DirtyRect> copied_;
};

TEST_F(HudPanelsGame, CountersGoalsAndACheatThroughTheRealFrame) {
    // Settle: the full redraw, then frames on which nothing changes.
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_EQ(gui_->goalsPageShown, kGoalsPageNavigation);
    EXPECT_EQ(gui_->shownWindStrength, 12);
    Frame();
    EXPECT_TRUE(CopiedBesidesRadar().empty());

    // A script adds ore: the ore counter alone is drawn, and (page
    // flipping) copied on this flip and the next.
    SetScriptVariable(&vm_, kFortOre, GetScriptVariable(&vm_, kFortOre) + 250.0f);
    const DirtyRect ore = RectOf(kSpriteOreCounter);
    Frame([&] { Paint(info_->backBuffer, ore, kTamperedPage); });
    EXPECT_EQ(gui_->shownOre, 350);
    EXPECT_EQ(CopiedBesidesRadar(), std::vector<DirtyRect>{ore});
    EXPECT_EQ(Pixels(info_->frontBuffer, ore), Pixels(info_->guiSurface, ore));
    Frame([&] { Paint(info_->backBuffer, ore, kTamperedPage); });
    EXPECT_EQ(Pixels(info_->frontBuffer, ore), Pixels(info_->guiSurface, ore));
    Frame([&] { Paint(info_->backBuffer, ore, kTamperedPage); });
    EXPECT_NE(Pixels(info_->frontBuffer, ore), Pixels(info_->guiSurface, ore));  // not copied a third time

    // The goals page is asked for 5000 ms on: until then the nav page stays.
    const DirtyRect goals = RectOf(kSpriteGoals);
    const std::vector<uint16_t> navPage = Pixels(info_->guiSurface, goals);
    gui_->RequestGoalsPage(kGoalsPageGoals, TheGameClock.Now() + 5000);
    clock_.Advance(4000);
    Frame();
    EXPECT_EQ(gui_->goalsPageShown, kGoalsPageNavigation);
    EXPECT_EQ(Pixels(info_->guiSurface, goals), navPage);
    clock_.Advance(1001);
    Frame();
    EXPECT_EQ(gui_->goalsPageShown, kGoalsPageGoals);
    EXPECT_NE(Pixels(info_->guiSurface, goals), navPage);
    const std::vector<DirtyRect> copied = CopiedBesidesRadar();
    EXPECT_NE(std::find(copied.begin(), copied.end(), goals), copied.end());

    // A cheat word typed into the chat line: its box shows while typing,
    // Enter adds the rock and the message goes to the message display.
    char word[kCheatWordBufferSize];
    ASSERT_TRUE(UnscrambleCheatWord(2, word));
    TheChatInput = new ChatInput;
    ASSERT_EQ(TheChatInput->OnKey(kChatKeyEnter), 1);
    for (const char* c = word; *c; ++c) TheChatInput->OnChar(uint8_t(*c));
    Frame();
    EXPECT_GT(gui_->chatRect[2], 0);
    const float rock = fort_->rock;
    ASSERT_EQ(TheChatInput->OnKey(kChatKeyEnter), 1);
    EXPECT_EQ(TheChatInput->typing, 0);
    EXPECT_EQ(fort_->rock, rock + 50000.0f);
    bool shown = false;
    for (const auto& line : vm_.messageLines) shown |= std::string(line) == "Cheat- Rock increased by 50000.";
    EXPECT_TRUE(shown);
    Frame();
    EXPECT_EQ(gui_->shownRock, int32_t(rock) + 50000);
    EXPECT_EQ(gui_->chatRect[2], 0);  // the line was sent: no box
}

}  // namespace
}  // namespace velmora
