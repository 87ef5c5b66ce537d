// The fortress builder screen: the player designs one fortress against a
// budget of build points, sets its class, tech level, command unit and the
// split of the leftover points into starting rock, ore and crystal, and
// loads, saves, resets and test-drives it. The record lives here because
// the fortress, unit and script code read a few of its fields (the point
// account, the state, the test-drive flag); its routines and art belong to
// the front end (frontend/builder/).
#pragma once

#include <cstdint>
#include <memory>

namespace velmora {

struct Fort;
struct BuilderArt;

// FortBuilder::state.
enum : uint8_t {
    kBuilderLeaving = 0,
    kBuilderRunning = 1,
    kBuilderFileDialog = 2,
    kBuilderLeaveRequested = 3,
};

// Class-button states.
enum : uint32_t {
    kButtonNormal = 0,
    kButtonPointed = 1,
    kButtonPressed = 2,
};

struct FortBuilder {
    // Creates the art (when its art blocks open), resets the panel and
    // starts running (state 1). A bare record (as the fortress code's tests
    // use) stays in state 0 without art until Open.
    void Open();

    // ---- read by the fortress, unit and script code ----
    // Build points available: the account hexes and units are paid from
    // and hex refunds grow.
    int32_t budget = 0;
    uint8_t state = kBuilderLeaving;
    // 0 while designing; the test drive sets it, so units then build and
    // pay as in a game.
    uint8_t mode = 0;
    // Set while the builder rebuilds its fortress from a file: units it
    // places are complete at once whatever the mode.
    uint8_t reset = 0;
    // [0]: the test drive runs (units fire); [1]: kept clear.
    uint8_t liveTest[2] = {};
    // Mirrors the test-drive flag: set while the game's 3D view is shown.
    uint8_t view = 0;
    // Written by the game's keys and the script's end; the builder clears
    // them and does nothing more with them.
    uint8_t viewToggle = 0;
    uint8_t escape = 0;
    uint8_t finished = 0;
    // The selection tree's command button during a test drive: go back.
    uint8_t returnRequest = 0;
    // Frames since the builder opened (or since a test drive returned).
    int32_t frames = 0;

    // ---- the screen's own ----
    uint8_t style = 0;  // of the loaded design
    int8_t classIndex = 0;    // 0..5
    int8_t techIndex = 0;     // 0..7: tech level 1..8
    int8_t commandIndex = 0;  // 0..4: command class 8..12
    int32_t pending = 0;      // points moving into the account step by step
    int32_t previousBudget = 0;
    uint8_t modified = 0;
    uint8_t upSoundArmed = 0;
    uint8_t downSoundArmed = 0;
    uint32_t classButton[2] = {kButtonNormal, kButtonNormal};  // up, down
    uint32_t control = 0;  // the control under the pointer
    // Shares of the leftover points, each in [0, 1], summing to 1.
    float rockShare = 0.34f;
    float crystalShare = 0.33f;
    float oreShare = 0.33f;
    // Starting amounts the shares make of the available points.
    float ore = 0.0f;
    float crystal = 0.0f;
    float rock = 0.0f;
    float shareStep = 0.0f;
    int32_t holdFrames = 0;
    // The fortress's two distance values kept while designing (10000.0
    // then) and given back for a test drive.
    float keptDistances[2] = {10000.0f, 10000.0f};
    // The view state a test drive keeps: the fortress the view followed.
    Fort* keptFollowed = nullptr;
    // ... and the tool the designer had chosen (the view's command mode,
    // its fortified toggle, current category and chosen type of each), so
    // that the builder comes back with it.
    struct KeptTool {
        uint32_t viewMode = 0;
        uint32_t fortify = 0;
        uint32_t category = 1;
        uint32_t types[7] = {};
        bool kept = false;
    } keptTool;
    std::shared_ptr<BuilderArt> art;
    // The tooltip of the control under the pointer (null: none).
    const char* tooltip = nullptr;

    // The per-frame routine by state (game frame, instead of the overlays).
    void Frame();
    // 3 when the pointer belongs to the builder (a control, the panel, or
    // an open modal box), else 0 (the click goes to the 3D view).
    int32_t HitTest(int32_t x, int32_t y);
};

// The open builder; null while it is closed.
extern FortBuilder* TheFortBuilder;

}  // namespace velmora
