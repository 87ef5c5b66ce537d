// A game session for the save-game tests, headless: the fortress AI
// counting its ticks, the saved games' folder start-up makes, the game's
// save-game services with what they tell the player collected, and a score
// screen; all put back when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_session.h"
#include "frontend/front_end_state.h"
#include "frontend/score_screen.h"
#include "game/fort_parking.h"
#include "game/session_fixture.h"
#include "game/simulation_frame.h"
#include "platform/file/file_system.h"
#include "savegame/save_game_services.h"
#include "savegame/save_record_routines.h"

namespace velmora::test {

// What the save-game services told the player, in order; an end of the
// game to the front end as "ended: " and its message.
inline std::vector<std::string> g_saveMessages;

class SaveGameSessionTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        WriteCountingAi();
        ASSERT_TRUE(GameFileSystem()->MakeDirectory("SaveGame"));
        g_saveMessages.clear();
        TheSaveGameServices = DefaultSaveGameServices();
        TheSaveGameServices.showMessage = [](const char* m) { g_saveMessages.push_back(m); };
        TheSaveGameServices.endGameToFrontEnd = [](const char* m) { g_saveMessages.push_back(std::string("ended: ") + m); };
        Score = new ScoreScreen;
    }
    void TearDown() override {
        ShutdownGameSession();
        TheSaveGameServices = DefaultSaveGameServices();
        TheSaveRecordRoutines = RecordCodecRoutines();
        ParkedFort = ParkedFortRecord{};
        delete Score;
        Score = nullptr;
        SessionTest::TearDown();
    }
    void Frame() {
        clock_.Advance(32);
        SimulationFrame(0);
    }
};

}  // namespace velmora::test
