// Shell screen 13: a panel that zooms open from the screen centre and
// lists the ways into a game. The rows come from string list 18 (the main
// menu's start button, 7 rows) or 20 (shown over the title for a new
// player, 4 rows); a choice sets the hand-off fields and the next screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/art/surface_holder.h"

namespace velmora {

inline constexpr int kStartMenuStartList = 18;
inline constexpr int kStartMenuTutorialList = 20;

// The actions, by number.
enum StartMenuAction : uint8_t {
    kStartMainMenu = 0,
    kStartTraining = 1,
    kStartMainMenuNoTutorial = 2,
    kStartNeverShowAgain = 3,
    kStartCareer = 4,
    kStartSetupGame = 5,
    kStartNetworkGame = 6,
    kStartLoadGame = 7,
};
// A row that is a separator.
inline constexpr int kStartMenuNoAction = -1;

class StartMenu {
public:
    explicit StartMenu(int listIndex);
    ~StartMenu();
    StartMenu(const StartMenu&) = delete;
    StartMenu& operator=(const StartMenu&) = delete;

    // Shell screen 13's frame. In state 0 it performs the action and
    // deletes the menu (TheStartMenu becomes null).
    void Frame();
    // Carries out the chosen action (nothing outside 0..7).
    void PerformAction();
    // The action of a row of this variant (kStartMenuNoAction for a
    // separator or a row past the end).
    int RowAction(int row) const;
    // The action of closing without a choice.
    uint8_t CloseAction() const;

    int32_t steps = 0;
    uint8_t state = 1;
    uint8_t action = 0;
    int32_t listIndex = kStartMenuStartList;
    int32_t rowCount = 0;
    int32_t hoveredRow = -1;
    int32_t textX = 316;
    int32_t firstRowY = 0;
    int32_t rowHeight = 0;
    DisplayRect textArea{154, 0, 479, 0};
    std::vector<std::string> rows;
    float zoom[4] = {};
    float zoomStep[4] = {};
    DisplayRect zoomRect{0, 0, 0, 0};
    int32_t zone = 0;
    int32_t previousZone = 0;
    SurfaceHolder panel;
    int32_t pagesDrawn = 0;

private:
    void HandleInput();
    void DrawRows(Surface* target);
    void Close();
};

// The registry value that keeps the menu from being shown at start.
inline constexpr const char* kShowTutorialMenuValue = "Show Tutorial Menu";

}  // namespace velmora
