// What the score screen shows while it runs: its state, the columns and
// their layout, the counters of pages drawn, the count-up (the display
// copy of the records and the steps) and the background made from the
// score art. Drawing goes onto a surface (the back surface, once per flip
// page for the static parts).
#pragma once

#include <cstdint>
#include <memory>

#include "frontend/front_end_state.h"
#include "frontend/score/score_rules.h"
#include "gui/art/art_block.h"
#include "gui/art/surface_holder.h"

namespace velmora {

class FontManager;
struct ScoreScreenServices;

// Font ids of the table.
inline constexpr int kScoreLabelFont = 10;   // labels and a winner's numbers
inline constexpr int kScoreLoserFont = 11;   // a loser's numbers
inline constexpr int kScoreWonFont = 0;      // the outcome line, won
inline constexpr int kScoreLostFont = 1;     // the outcome line, lost

struct ScoreDisplay {
    const ScoreScreen* owner = nullptr;
    uint8_t state = 0;
    int columnCount = 0;
    int columns[kScorePlayerCount] = {};  // record of each column
    ScoreLayout layout;
    int32_t lineHeight = 0;         // font 10
    int32_t outcomeLineHeight = 0;  // font 0
    int32_t frameCounter = 0;
    int32_t drawCounter = 0;
    ScoreCountUp countUp;
    // The records as last figured and shown: statistics that arrive while
    // the page shows (a network game goes on on the other machines) are
    // found by comparing with them.
    uint8_t shownRecords[kScorePlayerCount][kScoreRecordSize] = {};
    bool won = false;  // the local player's outcome as shown
    int backgroundFrame = 0;
    ArtBlock art;
    SurfaceHolder background;
};

// The display of the score screen while it runs (null otherwise).
extern std::unique_ptr<ScoreDisplay> TheScoreDisplay;

// A fixed label of the table's label column: its text, its row (in line
// heights below the top margin), its indent from the column's x, and the
// tables it shows on (0 every table, 1 a one-column table only, 2 a table
// of more columns only). String list 1's entries 2..15 set the column's
// width, so a data set holds these texts there.
struct ScoreLabel {
    const char* text;
    int row;
    int32_t indent;
    int columns;
};
inline constexpr ScoreLabel kScoreLabels[] = {
    {"MissionTime", 5, 0, 1},         {"Team", 5, 0, 2},
    {"Resources Gathered", 11, 0, 0}, {"Rock", 13, 20, 0},
    {"Ore", 14, 20, 0},               {"Crystal", 15, 20, 0},
    {"Units Lost", 18, 0, 0},         {"Forts Lost", 19, 0, 0},
    {"Enemy Units Killed", 22, 0, 0}, {"Enemy Forts Killed", 23, 0, 0},
};

// Whether the local player won (kFieldWon of his record).
bool LocalPlayerWon(const ScoreScreen& score);

// The background and the labels.
void DrawScoreStatic(const ScoreScreen& score, const ScoreDisplay& d, FontManager& fonts,
                     const ScoreScreenServices& services, Surface* target);
// Every column's numbers, each over its own cell of the background.
void DrawScoreNumbers(const ScoreScreen& score, const ScoreDisplay& d, FontManager& fonts, Surface* target);
// The goal marks and the outcome line.
void DrawScoreGoals(const ScoreScreen& score, const ScoreDisplay& d, FontManager& fonts,
                    const ScoreScreenServices& services, Surface* target);

}  // namespace velmora
