// The training played headless through the game's own start of a training
// game (world 5, script 9) and its script: each lesson stays on the
// MESSAGE page until the player does what it teaches, and ends when the
// script sees it done: flying to the ore hill, gathering ore with the
// drill, building a unit from the building list, hitting the target with a
// cannon fired by the pointer, giving a cannon the red jewel. After the
// fifth the training ends. A player who does nothing stays at the first
// lesson, one who fires beside the target at the fourth.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "app/game_session.h"
#include "career/career_game.h"
#include "demo_training.h"
#include "fort/fort.h"
#include "fort/fort_flags.h"
#include "fort/fort_lists.h"
#include "frontend/front_end_state.h"
#include "frontend/score_screen.h"
#include "game/app_state.h"
#include "game/cursor_target.h"
#include "game/game_clock.h"
#include "game/player_view.h"
#include "gameui/view_input.h"
#include "platform/base/game_random.h"
#include "script/script_vm.h"
#include "unit/fort_unit.h"

namespace velmora::test {
namespace {

// The player's record: shells fired, shells that hit a fortress.
constexpr int kShotsField = 8, kHitsField = 9;

class DemoTraining : public CareerGameTest {
protected:
    bool Start() {
        GameKind = 0;
        CurrentMission = 1;
        TrainingGameFlag = 1;
        SetupGameFlag = NetworkGameFlag = 0;
        DeleteScoreScreen();
        Score = new ScoreScreen;
        GameSrand(11);
        GameOver = 0;
        if (StartGameSession(0) != 1) return false;
        TheGameClock.Reset();
        return true;
    }
    int Lesson() const {
        return MissionMachine ? int(MissionMachine->variables[size_t(demo::kTrainingLessonVariable)]) : -1;
    }
    std::string Page() const {
        return MissionMachine && MissionMachine->currentText ? MissionMachine->currentText : "";
    }
    Fort* Me() const { return CurrentPlayerView ? CurrentPlayerView->followed : nullptr; }
    Fort* Target() const {
        for (Fort* f = TheFortList.first; f; f = f->next)
            if (Me() && f->team != Me()->team) return f;
        return nullptr;
    }
    int Shots() const { return ScoreScreen::PlayerStat(Score, Score->localPlayer, kShotsField); }
    int Hits() const { return ScoreScreen::PlayerStat(Score, Score->localPlayer, kHitsField); }
    // Lessons 1 to 3 done as the player does them (flying onto the hill,
    // hovering there, a unit built through B, the list and a hex), build
    // mode left: the firing lesson's page shows.
    void PlayToTheFiringLesson() {
        ASSERT_NE(Me(), nullptr);
        float hillX = 0.0f, hillZ = 0.0f;
        ASSERT_TRUE(NearestDeposit(Me()->x, Me()->z, &hillX, &hillZ));
        // The player reads the first lesson while his fortress comes into
        // the valley.
        for (int i = 0; i < 300; ++i) Frame();
        // 1: fly to the hill.
        int frames = Until(0, 4000, [&](Fort& me) { pilot_.FlyTowards(me, hillX, hillZ, 0.0f); });
        ASSERT_EQ(Lesson(), 1) << "not at the hill after " << frames << " frames";
        // 2: hover there; the drill gathers.
        frames = Until(1, 4000, [&](Fort& me) { pilot_.FlyTowards(me, hillX, hillZ, 0.0f); });
        ASSERT_EQ(Lesson(), 2) << "no ore after " << frames << " frames";
        EXPECT_EQ(Page(), demo::TrainingLessonPage(2));
        // 3: a unit built (an armour, class 4) through B, the list and a hex.
        const int unitsBefore = Me()->units ? Me()->units->count : 0;
        bool ordered = false;
        frames = Until(2, 2000, [&](Fort& me) {
            if (!ordered) ordered = pilot_.BuildUnitOfClass(me, 4);
            else pilot_.LeaveBuildMode();
        });
        ASSERT_EQ(Lesson(), 3) << "no unit built after " << frames << " frames";
        EXPECT_GT(Me()->units->count, unitsBefore);
        // B: build mode ends.
        for (int i = 0; i < 10 && pilot_.LeaveBuildMode(); ++i) Frame();
        ASSERT_EQ(CurrentPlayerView->viewMode, 0u);
        EXPECT_EQ(Page(), demo::TrainingLessonPage(3));
    }
    // Frames of `act` until the lesson passes `lesson` (or the cap).
    int Until(int lesson, int cap, const std::function<void(Fort&)>& act) {
        int frames = 0;
        for (; frames < cap && Lesson() <= lesson && !GameOver; ++frames) {
            if (Fort* me = Me()) act(*me);
            Frame();
        }
        return frames;
    }
};

TEST_F(DemoTraining, EachLessonEndsWhenThePlayerDoesItAndTheTrainingWhenAllAreDone) {
    ASSERT_TRUE(Start());
    ASSERT_NE(Me(), nullptr);
    ASSERT_NE(Target(), nullptr) << "the practice target";
    // Doing nothing: the first lesson stays.
    for (int i = 0; i < 300; ++i) Frame();
    EXPECT_EQ(Lesson(), 0);
    EXPECT_EQ(Page(), demo::TrainingLessonPage(0));
    EXPECT_EQ(GameOver, 0);
    PlayToTheFiringLesson();
    if (HasFatalFailure()) return;
    // 4: a cannon fired by the pointer at the target, and a shell on it.
    const int hitsBefore = Hits();
    int frames = Until(3, 3000, [&](Fort& me) {
        if (Fort* target = Target()) pilot_.FireAt(me, *target);
    });
    pilot_.ReleaseFire();
    ASSERT_EQ(Lesson(), 4) << "no hit after " << frames << " frames";
    EXPECT_GT(Hits(), hitsBefore);
    // 5: the red jewel.
    frames = Until(4, 300, [&](Fort& me) { pilot_.JewelEveryGun(me); });
    EXPECT_EQ(Lesson(), 5);
    // The training's end: its last words, then the game ends.
    bool doneShown = false;
    for (int i = 0; i < 400 && !GameOver; ++i) {
        Frame();
        doneShown = doneShown || Page() == demo::kTrainingDoneWords;
    }
    EXPECT_EQ(GameOver, 1);
    EXPECT_TRUE(doneShown) << "the training's last words on the MESSAGE page";
}

// The lesson asks the player to see the target and put the pointer on it:
// the target is a fortress with a deck drawn (its mesh built), of the
// other side, and it stays where the script put it (its AI does not fly it
// off) while the player goes through the lessons.
TEST_F(DemoTraining, TheTargetIsADrawnFortressThatHoversWhereItWasPut) {
    ASSERT_TRUE(Start());
    Fort* target = Target();
    ASSERT_NE(target, nullptr);
    EXPECT_NE(target->effectiveFlags & kFortDrawn, 0u) << std::hex << target->effectiveFlags;
    EXPECT_EQ(target->effectiveFlags & kFortScriptSteered, 0u) << std::hex << target->effectiveFlags;
    EXPECT_GT(target->mesh.triangleCount, 0);
    EXPECT_NE(target->team, Me()->team);
    const float x = target->x, z = target->z;
    for (int i = 0; i < 600; ++i) Frame();
    ASSERT_EQ(Target(), target);
    EXPECT_NEAR(target->x, x, 0.5f);
    EXPECT_NEAR(target->z, z, 0.5f);
}

// The firing lesson ends on a shell that hits the target, not on any shot:
// the cannon fired by the pointer beside the target (its shells fly past)
// leaves the lesson as it was; then on the target, it ends.
TEST_F(DemoTraining, AShotBesideTheTargetDoesNotEndTheFiringLesson) {
    ASSERT_TRUE(Start());
    PlayToTheFiringLesson();
    if (HasFatalFailure()) return;
    const int shotsBefore = Shots(), hitsBefore = Hits();
    int frames = 0;
    for (; frames < 1500 && Shots() < shotsBefore + 3 && Lesson() == 3; ++frames) {
        if (Fort* target = Target()) pilot_.FireBeside(*Me(), *target, 45, 0);
        Frame();
    }
    pilot_.ReleaseFire();
    ASSERT_GE(Shots(), shotsBefore + 3) << "the cannon did not fire beside the target in " << frames << " frames";
    EXPECT_EQ(Hits(), hitsBefore);
    EXPECT_EQ(Lesson(), 3);
    EXPECT_EQ(Page(), demo::TrainingLessonPage(3));
    frames = Until(3, 3000, [&](Fort& me) {
        if (Fort* target = Target()) pilot_.FireAt(me, *target);
    });
    pilot_.ReleaseFire();
    EXPECT_EQ(Lesson(), 4) << "no hit after " << frames << " frames";
}

// At fighting distance the pointer picks the target where it is drawn, not
// only where the flight plane meets its deck (a few rows, the deck seen
// nearly edge on): the keeper turned to face the target inside a cannon's
// reach, the pointer over its command tower, above the deck, where the
// plane under the pointer lies beyond the target, picks the target and
// arms the selected cannon; a shot fired there hits and ends the lesson.
// Far to the side of the target nothing is picked.
TEST_F(DemoTraining, ThePointerOverTheTargetsTowerAboveItsDeckPicksAndHitsIt) {
    ASSERT_TRUE(Start());
    PlayToTheFiringLesson();
    if (HasFatalFailure()) return;
    Fort* target = Target();
    ASSERT_NE(target, nullptr);
    ASSERT_NE(target->commandUnit, nullptr);
    int frames = 0;
    for (; frames < 1000; ++frames) {
        const float off = std::remainder(std::atan2(target->x - Me()->x, target->z - Me()->z) - Me()->heading,
                                         2.0f * 3.1415927f);
        if (std::fabs(off) < 0.05f) break;
        pilot_.FlyTowards(*Me(), target->x, target->z, 0.0f);
        Frame();
    }
    pilot_.LetGo();
    for (int i = 0; i < 60; ++i) Frame();
    const float distance = std::hypot(target->x - Me()->x, target->z - Me()->z);
    ASSERT_LT(distance, 180.0f) << "the target is out of the cannons' reach after " << frames << " frames";
    // Where the frame's drawing puts the target (headless frames draw
    // nothing).
    target->UpdateRenderTransform();
    target->commandUnit->UpdateWorldTransform();
    const int32_t cx = target->commandUnit->screenPoint[0], cy = target->commandUnit->screenPoint[1];
    ASSERT_GE(target->commandUnit->screenPoint[2], 0) << "the target is behind the camera";
    // The tower's column from its foot up (the tower stands some 6 pixels
    // tall there): the plane alone meets the target on its foot alone.
    const float plane = CursorPlaneHeight(*CurrentPlayerView);
    int picked = 0, planePicked = 0;
    for (int32_t dy = 1; dy <= 5; ++dy) {
        float point[3];
        FortUnit* unit = nullptr;
        if (CurrentPlayerView->ScreenToPlane(cx, cy - dy, point, plane) && FortHitTest(*target, point, &unit))
            ++planePicked;
        ClassifyCursorTarget(cx, cy - dy);
        if (Me()->cursorTarget.hitFort == target) ++picked;
    }
    EXPECT_EQ(picked, 5) << "of 5 rows over the tower, " << distance << " away (the plane alone: " << planePicked
                         << ")";
    EXPECT_LT(planePicked, picked);
    ClassifyCursorTarget(cx + 200, cy - 3);
    EXPECT_NE(Me()->cursorTarget.hitFort, target);
    // Fired with the pointer over the tower, above the deck.
    const int hitsBefore = Hits();
    frames = Until(3, 3000, [&](Fort& me) {
        if (Fort* t = Target()) {
            t->UpdateRenderTransform();
            pilot_.FireBeside(me, *t, 0, -3);
        }
    });
    pilot_.ReleaseFire();
    EXPECT_EQ(Lesson(), 4) << "no hit after " << frames << " frames";
    EXPECT_GT(Hits(), hitsBefore);
}

}  // namespace
}  // namespace velmora::test
