// The rules of the score screen that do not draw: the accuracy and score
// of a player record, the count-up from zero to the real values, the
// table's layout, the columns shown, the names as shown, and where the
// player goes when the screen ends.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frontend/front_end_state.h"

namespace velmora {

inline constexpr int kScoreFieldCount = 45;     // 32-bit words of a 180-byte record
inline constexpr int32_t kCountUpSteps = 140;
inline constexpr int kScoreSoundStep = 6;
inline constexpr int kScoreSoundDone = 7;

// Byte fields of a player record.
inline constexpr size_t kRecordCheated = 84;
inline constexpr size_t kRecordInUse = 90;
inline constexpr size_t kRecordName = 93;
inline constexpr size_t kRecordNameSize = 20;

int32_t RecordField(const uint8_t* record, int field);
void SetRecordField(uint8_t* record, int field, int32_t value);

// hits x 100 / shots; 0 without shots.
int32_t ScoreAccuracy(const uint8_t* record);
// The score of a record whose accuracy field is set; goalCount (0..3) of
// the mission's goals take part.
int32_t ScoreOf(const uint8_t* record, int goalCount);

// At opening: every record's accuracy (field 18), then its score (20).
void ComputeScoreFields(ScoreScreen& score, int goalCount);

// Per-field steps of the count-up: fields 0..7, 10..12, 17, 18 by value /
// 140, at least 1; the score by the quotient alone; others 0.
void CountUpSteps(const uint8_t* record, int32_t steps[kScoreFieldCount]);

struct ScoreCountUp {
    int32_t display[kScorePlayerCount][kScoreFieldCount] = {};
    int32_t steps[kScorePlayerCount][kScoreFieldCount] = {};
    int32_t counter = 0;
};
// Fills the steps from the records; display from zero.
void StartCountUp(const ScoreScreen& score, ScoreCountUp& up);
// One frame of the count-up: the sound key to play (6 while counting, 7
// on the last step) or -1 when done already.
int CountUpFrame(const ScoreScreen& score, ScoreCountUp& up);
// The display copy takes the records' values (the count-up's end).
void ShowRealValues(const ScoreScreen& score, ScoreCountUp& up);

struct ScoreLayout {
    int32_t columnWidth = 0;
    int32_t x[kScorePlayerCount + 1] = {};  // x[0] the labels, x[1..] the players
    int32_t outcomeX = 0;
    int32_t topMargin = 0;
};
ScoreLayout LayOutScore(int32_t screenWidth, int32_t labelWidth, int columns, int32_t outcomeWidth,
                        int32_t lineHeight);

// The records shown: a career shows record 0 only (the other in-use
// flags are cleared); otherwise every record in use. Returns the count and
// fills the record indexes.
int SelectScoreColumns(ScoreScreen& score, int gameKind, int columns[kScorePlayerCount]);

// The name as shown, bounded by its field: "%s Cheated" for a cheater.
void ScoreDisplayName(const uint8_t* record, char* out, size_t size);

struct ScoreRoute {
    int32_t screenId = 0;
    uint8_t setupFlag = 0;
    uint8_t networkFlag = 0;
    uint8_t trainingFlag = 0;
    bool newSetupScreen = false;  // a set-up screen is made (kinds 2 and 3)
    bool resetMainMenu = false;
};
ScoreRoute RouteAfterScore(int gameKind, bool localWon, int currentMission);

}  // namespace velmora
