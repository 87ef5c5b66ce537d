// The training played headless through the game's own start of a training
// game (world 5, script 9) and its script: each lesson stays on the
// MESSAGE page until the player does what it teaches, and ends when the
// script sees it done: flying to the ore hill, gathering ore with the
// drill, building a unit from the building list, firing a cannon by the
// pointer, giving a cannon the red jewel. After the fifth the training
// ends. A player who does nothing stays at the first lesson.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/game_session.h"
#include "career/career_game.h"
#include "demo_training.h"
#include "fort/fort.h"
#include "fort/fort_lists.h"
#include "frontend/front_end_state.h"
#include "frontend/score_screen.h"
#include "game/app_state.h"
#include "game/game_clock.h"
#include "game/player_view.h"
#include "platform/base/game_random.h"
#include "script/script_vm.h"

namespace velmora::test {
namespace {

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
    float hillX = 0.0f, hillZ = 0.0f;
    ASSERT_TRUE(NearestDeposit(Me()->x, Me()->z, &hillX, &hillZ));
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
    // 4: a cannon fired by the pointer at the target.
    frames = Until(3, 3000, [&](Fort& me) {
        if (Fort* target = Target()) pilot_.FireAt(me, *target);
    });
    pilot_.ReleaseFire();
    ASSERT_EQ(Lesson(), 4) << "no shot after " << frames << " frames";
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

}  // namespace
}  // namespace velmora::test
