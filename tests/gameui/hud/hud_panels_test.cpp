// The HUD panels without a display: their decisions (mask bits, shown
// values, sounds) and what they draw, recorded.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "fort/fort.h"
#include "frontend/front_end_state.h"
#include "frontend/score_sides.h"
#include "game/player_view.h"
#include "gameui/draw2d/gui_colours.h"
#include "gameui/gui_layout.h"
#include "gameui/hud/game_screen_gui.h"
#include "gameui/hud/hud_panels.h"
#include "gameui/hud/hud_recorders.h"
#include "gameui/hud/hud_state.h"
#include "gameui/radar/nav_points.h"
#include "gameui/tree/tree_state.h"
#include "network/chat_input.h"
#include "network/net_game.h"
#include "platform/trig/fast_trig.h"
#include "script/script_vm.h"
#include "support/fort/fort_game_fixture.h"
#include "world/wind_field.h"
#include "world/world_model.h"

namespace velmora {
namespace {

// Puts a one-block fort into play, lets the first view follow it and makes a fresh GameScreenGui
// the global one. A test sets world state and steps the frame count so the next half frame is
// looked at. It then calls an Update function, which decides the shown values and mask bits, and a
// Draw function, which acts on those bits. Results are read from the gui's fields, its panel list
// and the recorders. Draw tests often set the mask or shown value by hand to leave the Update step
// out.
class HudPanels : public ::testing::Test {
protected:
    // The view is taken only after the fort is in play: a failed ASSERT_NE returns from here with
    // view_ still null, which is why TearDown tests it before use.
    void SetUp() override {
        test::ResetHudWorld();
        CurrentPlayerView = PlayerViews;  // the game's first view
        SelectGuiLayout(640);
        fort_ = game_.BringIntoPlay({"o"}, 15, 15);
        ASSERT_NE(fort_, nullptr);
        view_ = CurrentPlayerView;
        view_->followed = fort_;
        gui_ = std::make_unique<GameScreenGui>();
        TheGameScreenGui = gui_.get();
        // Frame 10 is half frame (10 + 1) >> 1 = 5. Two frames more, as NextHalfFrame adds, always
        // move on by exactly one half frame.
        TheGameClock.frameCount = 10;
        TheChatInput = &chat_;
    }
    void TearDown() override {
        SetUniformWind(0.0f, 0.0f);
        TheNavPoints.Clear();
        ResetTreeSelection();
        // The chat input is a member of this fixture and the script machine a local of the test
        // that sets it, so neither global may keep its pointer into the next test.
        TheChatInput = nullptr;
        MissionMachine = nullptr;
        if (view_) view_->followed = nullptr;
        test::ResetHudWorld();
    }
    // The next half frame.
    void NextHalfFrame() { TheGameClock.frameCount += 2; }
    // Copies the rectangles queued so far. They add up over several draws, so a test interested in
    // one draw sets panelCount to 0 first.
    std::vector<DirtyRect> Panel() const { return {gui_->panelList, gui_->panelList + gui_->panelCount}; }
    // A sprite's x and y give the place of its hot spot, so the hot offsets are taken off to get
    // the top left corner: x 100 with hotX 4 starts at 96.
    static DirtyRect RectOf(int n) {
        const GuiSprite& s = CurrentGuiSprites.main[n];
        return DirtyRect{s.x - s.hotX, s.y - s.hotY, s.width, s.height};
    }

    test::FortGameFixture game_;
    Fort* fort_ = nullptr;
    PlayerView* view_ = nullptr;
    std::unique_ptr<GameScreenGui> gui_;
    ChatInput chat_;
    // Collects sounds, sprites and texts until cleared, so tests clear it just before the call
    // whose output they check.
    test::HudRecorders rec_;
};

// A wind of strength s (a little over, so truncation gives s).
void SetWindStrength(int s) { SetUniformWind((float(s) + 0.25f) / 3000.0f, 0.0f); }

TEST_F(HudPanels, TheWindLoopsVolumeFollowsItsTable) {
    struct Case {
        int strength;
        std::vector<test::PlayedSound> sounds;
    };
    // The strengths sit at the table's edges: 1 is the last silent one, 2 and 3 share the quietest
    // volume, 23 is the last below full volume, and 24 and far beyond it stay at 0.
    const Case cases[] = {
        {0, {}},
        {1, {}},
        {2, {{kWindLoopSound, -3000}}},
        {3, {{kWindLoopSound, -3000}}},
        {4, {{kWindLoopSound, -2500}}},
        {23, {{kWindLoopSound, -50}}},
        {24, {{kWindLoopSound, 0}}},
        {400, {{kWindLoopSound, 0}}},
    };
    for (const Case& c : cases) {
        gui_->windSoundPlaying = 1;  // no gust here: the loop alone
        SetWindStrength(c.strength);
        NextHalfFrame();
        rec_.Clear();
        UpdateWind(*gui_);
        EXPECT_EQ(rec_.sounds, c.sounds) << c.strength;
        EXPECT_EQ(gui_->shownWindStrength, c.strength);
    }
}

TEST_F(HudPanels, AGustSoundsAboveFiveAndAgainOnlyAfterTheWindFellBelowThree) {
    // The first 6 sounds the gust. 7 does not repeat it, and 4 and 3 are not low enough to allow
    // another, so the next 6 is silent. Only the 2, below three, lets the last 6 sound again. A
    // strength of exactly 5 is not above the limit.
    const int steps[] = {0, 4, 5, 6, 7, 4, 3, 6, 2, 6};
    const bool gust[] = {false, false, false, true, false, false, false, false, false, true};
    for (size_t i = 0; i < std::size(steps); ++i) {
        SetWindStrength(steps[i]);
        NextHalfFrame();
        rec_.Clear();
        UpdateWind(*gui_);
        bool gusted = false;
        // The same update also plays the wind loop, so the gust is looked for by its key instead
        // of by the number of sounds.
        for (const test::PlayedSound& s : rec_.sounds) gusted |= s.key == kWindGustSound;
        EXPECT_EQ(gusted, gust[i]) << "step " << i << " strength " << steps[i];
    }
}

TEST_F(HudPanels, WindDirectionStepsAndTheirSprites) {
    gui_->fullRedraw = 0;
    view_->cameraAngles[1] = 0.0f;
    // atan2(x, z) less the camera heading; (a - 0.01) * 16 / pi truncated,
    // + 32 when negative.
    SetUniformWind(-10.0f / 3000.0f, 0.0f);  // a = -pi/2: -8.05 -> -8 -> 24
    NextHalfFrame();
    UpdateWind(*gui_);
    EXPECT_EQ(gui_->shownWindDirection, 24);
    SetUniformWind(0.0f, 10.0f / 3000.0f);  // a = 0: -0.05 truncates to 0
    NextHalfFrame();
    UpdateWind(*gui_);
    EXPECT_EQ(gui_->shownWindDirection, 0);
    // Here a = pi/2: (1.5708 - 0.01) * 16 / pi = 7.95, truncated to 7. Without the 0.01 it would
    // land on the edge of step 8.
    SetUniformWind(10.0f / 3000.0f, 0.0f);
    NextHalfFrame();
    UpdateWind(*gui_);
    EXPECT_EQ(gui_->shownWindDirection, 7);
    // The three winds differ only in direction, not in length, so the last update marks the arrow
    // alone, and the draw below yields a single sprite.
    EXPECT_EQ(gui_->panelMask & (kMaskWindStrength | kMaskWindDirection), uint32_t(kMaskWindDirection));
    rec_.Clear();
    DrawWindPanel(*gui_);
    ASSERT_EQ(rec_.sprites.size(), 1u);
    EXPECT_EQ(rec_.sprites[0].sprite.sheetX, CurrentGuiSprites.main[kSpriteWindArrowFirst + 7].sheetX);
    // Calm: step -1 and the calm sprite.
    SetUniformWind(0.0f, 0.0f);
    NextHalfFrame();
    UpdateWind(*gui_);
    // With the camera at heading 0 the steps run from 0 to 31, so -1 cannot be mistaken for a
    // direction.
    EXPECT_EQ(gui_->shownWindDirection, -1);
    rec_.Clear();
    DrawWindPanel(*gui_);
    ASSERT_EQ(rec_.sprites.size(), 2u);  // the strength's background, then calm
    EXPECT_EQ(rec_.sprites[1].sprite.sheetX, CurrentGuiSprites.main[kSpriteCalm].sheetX);
    EXPECT_EQ(rec_.Texts(), std::vector<std::string>{"WIND 0"});
}

// Outside view mode 0 the arrow's direction is not worked out, but the
// strength is still taken and drawn where the panel shows.
TEST_F(HudPanels, OutsideViewModeZeroTheWindStrengthIsStillShownAndTheArrowRests) {
    gui_->fullRedraw = 0;
    gui_->appliedViewMode = 1;
    view_->cameraAngles[1] = 0.0f;
    const int32_t direction = gui_->shownWindDirection;
    SetUniformWind(0.0f, 7.25f / 3000.0f);
    NextHalfFrame();
    UpdateWind(*gui_);
    EXPECT_EQ(gui_->shownWindStrength, 7);
    // The direction is compared with the value saved before the update: it must be left as it was,
    // not set to the calm step.
    EXPECT_EQ(gui_->shownWindDirection, direction);
    EXPECT_EQ(gui_->panelMask & (kMaskWindStrength | kMaskWindDirection), uint32_t(kMaskWindStrength));
    rec_.Clear();
    DrawWindPanel(*gui_);
    EXPECT_EQ(rec_.Texts(), std::vector<std::string>{"WIND 7"});
}

TEST_F(HudPanels, SpeedIsTruncatedTicksPerSecondAndNegativeInTheOtherColour) {
    struct Case {
        float speed;
        int32_t shown;
        int colour;
        std::string text;
    };
    // The shown value is speed * 30, truncated towards zero. -0.01 gives -0.3 and so 0, which
    // keeps the ordinary colour: the colour follows the shown number, not the sign of the speed.
    const Case cases[] = {{-0.01f, 0, 13, "0 Tps"}, {-0.1f, -3, 15, "-3 Tps"}, {1.0f, 30, 13, "30 Tps"}};
    for (const Case& c : cases) {
        fort_->speed = c.speed;
        NextHalfFrame();
        UpdateSpeed(*gui_);
        EXPECT_EQ(gui_->shownSpeed, c.shown);
        rec_.Clear();
        // Set by hand so that the panel is drawn whether or not this case changed the shown value.
        gui_->panelMask |= kMaskSpeed;
        DrawSpeedPanel(*gui_);
        ASSERT_EQ(rec_.texts.size(), 2u);
        EXPECT_EQ(rec_.texts[0].text, "SPEED");
        EXPECT_EQ(rec_.texts[1].text, c.text);
        EXPECT_EQ(rec_.texts[1].colour, GuiColours[c.colour]) << c.speed;
    }
}

TEST_F(HudPanels, AChangeIsSeenOnlyOnTheNextHalfFrameAndItsRedrawAddsItsBackground) {
    gui_->fullRedraw = 0;
    // SetUp left half frame 5. Frame 11 is looked at but the speed is unchanged; the new speed
    // then goes unnoticed at frame 12 and is found at 13.
    fort_->speed = 0.0f;
    TheGameClock.frameCount = 11;  // half frame (11 + 1) >> 1 = 6
    UpdateSpeed(*gui_);
    EXPECT_EQ(gui_->panelMask & kMaskSpeed, 0u);
    fort_->speed = 1.0f;
    TheGameClock.frameCount = 12;  // still 6: not looked at
    UpdateSpeed(*gui_);
    EXPECT_EQ(gui_->panelMask & kMaskSpeed, 0u);
    TheGameClock.frameCount = 13;  // 7
    UpdateSpeed(*gui_);
    EXPECT_EQ(gui_->panelMask & kMaskSpeed, uint32_t(kMaskSpeed));
    // Empties the list so that it holds only what this draw adds.
    gui_->panelCount = 0;
    DrawSpeedPanel(*gui_);
    EXPECT_EQ(Panel(), std::vector<DirtyRect>{RectOf(kSpriteSpeed)});
}

TEST_F(HudPanels, WithoutAFollowedFortTheGaugesAreDrawnOnlyOnAFullRedraw) {
    view_->followed = nullptr;
    // The full redraw comes first on purpose: it sets all the gauge bits, and the second pass then
    // shows that the update drops them again, since the test does not clear the mask itself.
    for (int16_t full : {1, 0}) {
        gui_->fullRedraw = full;
        NextHalfFrame();
        UpdateGameScreenGui();
        const uint32_t gauges = kMaskOre | kMaskRock | kMaskCrystal | kMaskHeadingTape | kMaskSpeed |
                                kMaskWindStrength | kMaskWindDirection;
        EXPECT_EQ(gui_->panelMask & gauges, full ? gauges : 0u) << full;
    }
}

TEST_F(HudPanels, AFullRedrawOfTheBareFullScreenViewCopiesNothingOverIt) {
    // The cast gives both elements the type Fort*, without which the braced list has no single
    // type for the loop.
    for (Fort* followed : {fort_, static_cast<Fort*>(nullptr)}) {
        view_->followed = followed;
        gui_->appliedViewMode = 2;
        TheViewSizeState.requestedMode = 2;
        gui_->InvalidateAll();
        UpdateGameScreenGui();
        DrawGameScreenGui();
        EXPECT_TRUE(Panel().empty()) << (followed ? "a fort" : "no fort") << ": " << Panel().size();
    }
}

TEST_F(HudPanels, TheFortMarkerOfAHeadingDifferenceOfPiAndTheTapeOffsets) {
    const int32_t width = CurrentGuiSprites.main[kSpriteTape].width;
    // Pixels per radian: the tape's width stands for one whole turn.
    const float k = float(width) / kTwoPi;
    view_->cameraAngles[1] = 0.0f;
    fort_->heading = kPi;
    UpdateHeadingTape(*gui_);
    // A difference of exactly pi counts as the positive half turn, so the marker lies at plus half
    // the tape's width, not minus.
    EXPECT_EQ(gui_->tapeFortMarker, int32_t(k * kPi));
    EXPECT_EQ(gui_->tapeScroll, 0);
    // The camera turned: the marker moves the other way, within a half turn.
    view_->cameraAngles[1] = -kPi / 2;  // 3/2 pi
    NextHalfFrame();
    UpdateHeadingTape(*gui_);
    EXPECT_EQ(gui_->tapeScroll, int32_t(k * 3.0f * kPi / 2.0f));
    // The fort at pi less the camera at 3/2 pi is -pi/2, a quarter of the width to the left. One
    // pixel of slack allows for rounding before the truncation.
    EXPECT_NEAR(gui_->tapeFortMarker, k * (-kPi / 2.0f), 1.0f);
    // Offsets of headings at and past the ends stay inside the tape.
    EXPECT_EQ(TapeOffset(0.0f, k, width), 0);
    EXPECT_EQ(TapeOffset(kTwoPi, k, width), 0);
    // The product is truncated before the width is added. For a width of 512, k is about 81.5, so
    // -0.5 gives -40.7, then -40, then 472.
    EXPECT_EQ(TapeOffset(-0.5f, k, width), width + int32_t(k * -0.5f));
    // Whole turns drop out: with the same width, 1536 + 40.7 truncates to 1576, and 1576 % 512 =
    // 40.
    EXPECT_EQ(TapeOffset(3.0f * kTwoPi + 0.5f, k, width), int32_t(k * (3.0f * kTwoPi + 0.5f)) % width);
}

TEST_F(HudPanels, TheTapeWrapsInTwoPiecesThatCoverItsWholeWidth) {
    const GuiSprite& tape = CurrentGuiSprites.main[kSpriteTape];
    const int32_t width = tape.width;
    // The offsets at which a piece is emptiest: none of the tape wrapped, one column wrapped, and
    // all but one wrapped.
    for (int32_t o : {0, 1, width - 1}) {
        gui_->tapeScroll = o;
        gui_->panelMask = kMaskHeadingTape;
        gui_->fullRedraw = 1;
        rec_.Clear();
        DrawHeadingTape(*gui_);
        // For each screen column, the tape column drawn there; -1 means not drawn yet, which is
        // how both gaps and overlaps are caught.
        std::vector<int32_t> columnFromScreen(size_t(width), -1);
        for (const test::DrawnSprite& d : rec_.sprites) {
            if (d.sprite.sheetY != tape.sheetY || d.sprite.height != tape.height) continue;  // markers
            for (int32_t c = 0; c < d.sprite.width; ++c) {
                const int32_t screen = d.x + c - tape.x;
                ASSERT_GE(screen, 0);
                ASSERT_LT(screen, width);
                EXPECT_EQ(columnFromScreen[size_t(screen)], -1) << "column drawn twice at o " << o;
                columnFromScreen[size_t(screen)] = d.sprite.sheetX + c - tape.sheetX;
            }
        }
        // Screen column x shows tape column (x + o) mod width; none is left out.
        for (int32_t x = 0; x < width; ++x) EXPECT_EQ(columnFromScreen[size_t(x)], (x + o) % width) << o << " " << x;
    }
}

TEST_F(HudPanels, TheAutoTargetTextOfASettingAndOutsideTheTable) {
    EXPECT_STREQ(AutoTargetText(0), "AUTO TARGET NONE");
    EXPECT_STREQ(AutoTargetText(10), "AUTO TARGET ALL");
    // Settings 0 to 10 have a text. Values on either side, negative ones included, must give the
    // fallback and not read outside the table.
    for (int32_t bad : {11, 255, -1, 1000}) EXPECT_STREQ(AutoTargetText(bad), "TARGET UNAVAILABLE") << bad;
    gui_->fullRedraw = 0;
    gui_->panelMask = kMaskSelection;
    gui_->shownSelectionId = 255;
    DrawAutoTargetLine(*gui_);
    ASSERT_EQ(rec_.texts.size(), 1u);
    EXPECT_EQ(rec_.texts[0].text, "TARGET UNAVAILABLE");
    EXPECT_EQ(rec_.texts[0].colour, GuiColours[15]);
    EXPECT_EQ(Panel(), std::vector<DirtyRect>{RectOf(kSpriteAutoTarget)});
}

TEST_F(HudPanels, TheChatBoxGrowsALineAtATimeAndShowsItsTargetInANetworkGame) {
    gui_->fullRedraw = 0;
    chat_.typing = 1;
    // 300 wide less the insets: 72 characters of the test fonts' 4 pixels
    // fit a line, the cursor counted; a line without blanks breaks there.
    struct Case {
        size_t length;
        int32_t lines;
    };
    // The cursor takes a place of its own: 71 + 1 = 72 fits one line, 72 + 1 needs a second, 143 +
    // 1 fills two exactly and 144 + 1 needs a third.
    for (const Case& c : {Case{71, 1}, Case{72, 2}, Case{143, 2}, Case{144, 3}}) {
        const std::string line(c.length, 'a');
        std::snprintf(chat_.text, sizeof chat_.text, "%s", line.c_str());
        DrawChatBox(*gui_);
        // Each line is 6 pixels high and the box adds 2, so one, two and three lines give 8, 14
        // and 20.
        EXPECT_EQ(gui_->chatRect[3], c.lines * 6 + 2) << c.length;
    }
    EXPECT_EQ(gui_->chatRect[2], 300);
    // The box is centred on x = 257: half of its 300 pixels to the left puts its edge at 107.
    EXPECT_EQ(gui_->chatRect[0], 257 - 150);
    // The cursor follows the text; redrawn only when the text changes.
    rec_.Clear();
    std::snprintf(chat_.text, sizeof chat_.text, "hi");
    DrawChatBox(*gui_);
    EXPECT_EQ(rec_.Texts(), std::vector<std::string>{"hi_"});
    rec_.Clear();
    DrawChatBox(*gui_);
    EXPECT_TRUE(rec_.texts.empty());
    // A network game adds the target's line.
    test::FortGameFixture::OpenNetworkGame();
    chat_.target = 1;
    DrawChatBox(*gui_);
    EXPECT_EQ(rec_.Texts(), (std::vector<std::string>{"hi_", "Send to enemy players"}));
    EXPECT_EQ(gui_->chatRect[3], 2 * 6 + 2);
    // Closed: nothing, and the target is forgotten so the next open redraws.
    chat_.typing = 0;
    DrawChatBox(*gui_);
    EXPECT_EQ(gui_->chatTargetDrawn, 255);
    EXPECT_EQ(gui_->chatRect[2], 0);
}

TEST_F(HudPanels, ALongTextStaysInItsBufferAndTheBoxesAreCopiedEveryFrame) {
    gui_->fullRedraw = 0;
    chat_.typing = 1;
    // The longest text the buffer can hold: every byte but the terminator.
    std::memset(chat_.text, 'a', sizeof chat_.text - 1);
    chat_.text[sizeof chat_.text - 1] = '\0';
    DrawChatBox(*gui_);
    EXPECT_EQ(std::strlen(gui_->chatDrawn), kChatTextSize - 1);
    std::snprintf(gui_->message1Text, sizeof gui_->message1Text, "Reach the pass.");
    DrawMessageBox(*gui_, 1);
    DrawMessageBox(*gui_, 2);  // empty: not shown
    EXPECT_GT(gui_->message1Rect[2], 0);
    EXPECT_EQ(gui_->message2Rect[2], 0);
    // Nothing is redrawn between the passes, yet both boxes must be listed each time, the message
    // before the chat line. The empty second message adds no rectangle.
    for (int frame = 0; frame < 2; ++frame) {
        gui_->restoreCount = 0;
        CopyMessageBoxes(*gui_);
        const std::vector<DirtyRect> restore(gui_->restoreList, gui_->restoreList + gui_->restoreCount);
        const DirtyRect box1{gui_->message1Rect[0], gui_->message1Rect[1], gui_->message1Rect[2], gui_->message1Rect[3]};
        const DirtyRect chat{gui_->chatRect[0], gui_->chatRect[1], gui_->chatRect[2], gui_->chatRect[3]};
        EXPECT_EQ(restore, (std::vector<DirtyRect>{box1, chat})) << frame;
    }
}

TEST_F(HudPanels, TheThreeGoalsPages) {
    WorldObject nav;
    std::snprintf(nav.label, sizeof nav.label, "A-RIDGE");
    TheNavPoints.Store(&nav);
    TheNavPoints.SelectFirst();
    TheMenuTreeViews.navDistanceKm = 2.34f;
    ScriptVM vm;
    vm.currentText = "Hold the bridge.";
    // The mission script stores the goal count of the player's side.
    ScoreScreen::StoreTeamStat(Score, Score->PlayerTeam(Score->localPlayer) & 3, kScoreSideGoalCountField, 2);
    std::snprintf(vm.objectiveTexts[0], sizeof vm.objectiveTexts[0], "Take the tower");
    std::snprintf(vm.objectiveTexts[1], sizeof vm.objectiveTexts[1], "Keep the fort");
    MissionMachine = &vm;
    ScoreScreen::StorePlayerStat(Score, Score->localPlayer, 14, 1);  // the second goal achieved

    // Selects the page directly, without a timed request, and returns its texts. The recorder
    // keeps the page just drawn, so the colour and position checks after a call refer to that
    // page.
    auto page = [&](int32_t n) {
        gui_->goalsPageShown = n;
        gui_->panelMask = kMaskGoalsPanel;
        rec_.Clear();
        DrawGoalsPanel(*gui_);
        return rec_.Texts();
    };
    EXPECT_EQ(page(kGoalsPageNavigation), (std::vector<std::string>{"A-RIDGE", "DISTANCE  2.3 Km"}));
    EXPECT_EQ(rec_.texts[0].colour, GuiColours[15]);  // not visited
    EXPECT_EQ(page(kGoalsPageMessage), (std::vector<std::string>{"Hold the bridge."}));
    EXPECT_EQ(page(kGoalsPageGoals), (std::vector<std::string>{"OBJECTIVES", "Take the tower", "Keep the fort"}));
    EXPECT_EQ(rec_.texts[1].colour, GuiColours[15]);
    // The achieved goal takes colour 13, the open one above it colour 15.
    EXPECT_EQ(rec_.texts[2].colour, GuiColours[13]);

    // A network game's line-up as the set-up leaves it in the statistics:
    // Ada alone on side 0 with two goals and no target, nobody on side 1,
    // two players on side 2 (shown by its team name) with a target of 5,
    // Dee alone on side 3 whose objective has no number.
    test::FortGameFixture::OpenNetworkGame();
    const struct {
        const char* name;
        uint8_t team;
    } players[kScorePlayerCount] = {{"Ada", 0}, {"Bo", 2}, {"Cy", 2}, {"Dee", 3}};
    for (int p = 0; p < kScorePlayerCount; ++p) {
        std::snprintf(reinterpret_cast<char*>(Score->records[p] + kScorePlayerTextOffset[0]),
                      size_t(kScorePlayerTextSize[0]), "%s", players[p].name);
        Score->records[p][kScoreTeamOffset] = players[p].team;
    }
    std::snprintf(reinterpret_cast<char*>(Score->teamRecords[2] + kScoreTeamTextOffset), size_t(kScoreTeamTextSize),
                  "RED");
    const int32_t targets[kScoreSideCount] = {-1, -1, 5, 0};
    for (int t = 0; t < kScoreSideCount; ++t) ScoreScreen::StoreTeamStat(Score, t, kScoreSideTargetField, targets[t]);
    ScoreScreen::StoreTeamStat(Score, 0, kScoreSideGoalCountField, 2);
    ScoreScreen::StoreTeamStat(Score, 1, kScoreSideGoalCountField, 0);
    ScoreScreen::SetTeamStat(Score, 2, kScoreSideProgressField, 3);
    ScoreScreen::SetTeamStat(Score, 3, kScoreSideProgressField, 7);
    // Side 0 lists its two goals by number, and side 1 has no players and gives no entry. Side 2
    // shows progress against its target, 3/5. Side 3 has target 0, so its progress of 7 stands
    // alone.
    EXPECT_EQ(page(kGoalsPageGoals), (std::vector<std::string>{"Ada", "1", "2", "RED", "3/5", "Dee", "7"}));
    const int32_t column = CurrentGuiLayout->hud.goalsOrigin.x + CurrentGuiLayout->hud.goalsColumnOffset;
    EXPECT_EQ(rec_.texts[2].x, column + 10);
    // The progress is on the same line as the team's name.
    EXPECT_EQ(rec_.texts[4].y, rec_.texts[3].y);
}

TEST_F(HudPanels, GoalsStopAtTheLayoutsLineCount) {
    SelectGuiLayout(320);  // 4 lines of 16 characters
    ScoreScreen::StoreTeamStat(Score, Score->PlayerTeam(Score->localPlayer) & 3, kScoreSideGoalCountField, 3);
    ScriptVM vm;
    // Each text has 58 characters and needs at least four lines of 16, so the first goal alone can
    // use up the panel and the other two are surplus.
    for (auto& text : vm.objectiveTexts)
        std::snprintf(text, sizeof text, "a goal long enough to wrap over several lines of the panel");
    MissionMachine = &vm;
    gui_->goalsPageShown = kGoalsPageGoals;
    gui_->panelMask = kMaskGoalsPanel;
    DrawGoalsPanel(*gui_);
    EXPECT_EQ(int32_t(rec_.texts.size()), CurrentGuiLayout->hud.goalsMaxLines);
    EXPECT_EQ(rec_.texts.size(), 4u);
}

}  // namespace
}  // namespace velmora
