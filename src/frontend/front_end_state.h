// What the front end decides before a game and the objects it owns that
// the application frame creates or deletes.
//
// First version: plain records with the fields the frame reads.
#pragma once

#include <cstdint>

namespace velmora {

// The career mission being played; 0xFFFF: none.
extern uint16_t CurrentMission;
extern int32_t GameKind;
extern uint8_t TrainingFlag;
extern uint8_t SetupGameFlag;
extern uint8_t NetworkGameFlag;
// Set by the in-game menu's end command; cleared when a game starts.
extern uint8_t InGameMenuEndFlag;

// The last multiplayer/skirmish set-up.
struct LastSetup {
    uint8_t bytes[6776] = {};
};
extern LastSetup* LastSetupRecord;

struct UnitLibraryState {
    uint8_t bytes[64] = {};
};
extern UnitLibraryState* UnitLibrary;

// The statistics of a game; null outside a game.
struct ScorePlayerRecord {
    int32_t fields[21] = {};
    int8_t team = 0;       // the first of eight signed bytes
    int8_t bytes[7] = {};  // the seven after it
    char text1[29] = {};
    char text2[29] = {};
    char text3[29] = {};
};
struct ScoreTeamRecord {
    int32_t fields[16] = {};
    char text[12] = {};
};
struct ScoreScreen {
    uint8_t localPlayer = 0;
    ScorePlayerRecord players[4];
    ScoreTeamRecord teams[4];
};
extern ScoreScreen* Score;
void DeleteScoreScreen();

// {left, top, right, bottom}.
struct LoadingMeterRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

class LoadingMeter {
public:
    LoadingMeter(int32_t id, const LoadingMeterRect& rect, uint32_t barColour, const char* backgroundImage,
                 int32_t flag, uint32_t frameColour, int32_t last);
    int32_t id() const { return id_; }
    const LoadingMeterRect& rect() const { return rect_; }
    void MarkFinished() { finished_ = true; }
    bool finished() const { return finished_; }

private:
    int32_t id_;
    LoadingMeterRect rect_;
    bool finished_ = false;
};
// The loading meter on screen; null when none.
extern LoadingMeter* CurrentLoadingMeter;

// Deletes the front end's shell objects (main-menu buttons, surface pair,
// grid device, title object, cursor set, mission map screen, font manager)
// and clears their pointers.
void DeleteShellObjects();
// Deletes the fortress builder's objects.
void DeleteFortBuilderObjects();

}  // namespace velmora
