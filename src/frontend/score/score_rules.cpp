/*
 * Works on the raw score records: derives accuracy and score, counts a display copy up to the real
 * values, and chooses the columns, their layout and the screen that follows. ComputeScoreFields
 * belongs before StartCountUp, which takes its steps from the fields written there. CountUpFrame
 * then moves the shared ScoreCountUp on by one step a call until its counter reaches
 * kCountUpSteps.
 */
#include "frontend/score/score_rules.h"

#include <cstdio>
#include <cstring>

#include "platform/base/byte_io.h"

namespace velmora {

namespace {
constexpr int kLastCareerMission = 24;
constexpr int kGameKindTraining = 0;
constexpr int kGameKindCareer = 1;
constexpr int kGameKindSetup = 2;
constexpr int kGameKindNetwork = 3;
constexpr int kScreenMainMenu = 0;
constexpr int kScreenNextMission = 9;
constexpr int kScreenSetup = 11;
constexpr int kCountedFields[] = {0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 17, 18};
}  // namespace

// Fields are four bytes each, so field 3 starts at byte 12 of the record.
int32_t RecordField(const uint8_t* record, int field) { return LoadI32LE(record + 4 * field); }
void SetRecordField(uint8_t* record, int field, int32_t value) { StoreI32LE(record + 4 * field, value); }

int32_t ScoreAccuracy(const uint8_t* record) {
    const int64_t shots = RecordField(record, kFieldShots);
    // No shots means no ratio, and the division must not run. 30 hits in 40 shots give 3000 / 40 =
    // 75.
    if (shots == 0) return 0;
    return int32_t(int64_t(RecordField(record, kFieldHits)) * 100 / shots);
}

// Reads the accuracy from the record, so that field has to be stored already. The sum is cut
// towards zero: ore 200, crystal 100 and rock 50 make 1050 * 0.01 = 10.5, and 10 if nothing else
// counts.
int32_t ScoreOf(const uint8_t* r, int goalCount) {
    auto f = [&](int n) { return double(RecordField(r, n)); };
    double score = (f(kFieldOre) + 4 * f(kFieldCrystal) + 9 * f(kFieldRock)) * 0.01 + 100 * f(kFieldCommandValueKilled) +
                   0.3 * f(kFieldUnitValueKilled);
    // Whole thousands count, two points each: 5900 under the limit gives 5 and adds 10.
    if (RecordField(r, kFieldMissionTime) < RecordField(r, kFieldTimeLimit))
        score += 2 * double((int64_t(RecordField(r, kFieldTimeLimit)) - RecordField(r, kFieldMissionTime)) / 1000);
    for (int g = 0; g < goalCount && g < 3; ++g) {
        const double v = f(kFieldGoal1 + g);
        score += v > 0 ? v : -2 * v;
    }
    // Accuracy pays only above 50: 50 adds nothing, 51 adds 510.
    if (RecordField(r, kFieldAccuracy) > 50) score += 10 * f(kFieldAccuracy);
    score -= 0.5 * f(kFieldUnitValueLost) + 300 * f(kFieldCommandValueLost);
    return int32_t(score);
}

void ComputeScoreFields(ScoreScreen& score, int goalCount) {
    for (auto& record : score.records) {
        // Accuracy goes in first because ScoreOf reads it back.
        SetRecordField(record, kFieldAccuracy, ScoreAccuracy(record));
        SetRecordField(record, kFieldScore, ScoreOf(record, goalCount));
    }
}

void CountUpSteps(const uint8_t* record, int32_t steps[kScoreFieldCount]) {
    for (int i = 0; i < kScoreFieldCount; ++i) steps[i] = 0;
    for (int field : kCountedFields) {
        // A small value would divide to a step of 0 and never move, so the least step is 1.
        // CountUpFrame cuts any overshoot, which also holds a real 0 at 0.
        const int32_t s = RecordField(record, field) / kCountUpSteps;
        steps[field] = s < 1 ? 1 : s;
    }
    // The score can be negative, so its step keeps its sign. One smaller than the step count gets
    // step 0 and appears only when the real values are put up.
    steps[kFieldScore] = RecordField(record, kFieldScore) / kCountUpSteps;
}

void StartCountUp(const ScoreScreen& score, ScoreCountUp& up) {
    up = ScoreCountUp{};
    for (int p = 0; p < kScorePlayerCount; ++p) CountUpSteps(score.records[p], up.steps[p]);
}

// Returns the step sound while more frames remain, the done sound once, on the frame that shows
// the real values, and -1 after that.
int CountUpFrame(const ScoreScreen& score, ScoreCountUp& up) {
    if (up.counter >= kCountUpSteps) return -1;
    for (int p = 0; p < kScorePlayerCount; ++p) {
        for (int i = 0; i < kScoreFieldCount; ++i) {
            const int32_t real = RecordField(score.records[p], i);
            const int32_t step = up.steps[p][i];
            int64_t next = int64_t(up.display[p][i]) + step;
            // A shown 95 with step 10 and real 100 reaches 105 and is cut to 100; negative steps
            // stop the same way.
            if ((step > 0 && next > real) || (step < 0 && next < real)) next = real;
            up.display[p][i] = int32_t(next);
        }
    }
    up.counter += 1;
    const int local = score.localPlayer < kScorePlayerCount ? score.localPlayer : 0;
    // A local score of 0 ends the count for all players on the first frame.
    if (RecordField(score.records[local], kFieldScore) == 0) up.counter = kCountUpSteps;
    if (up.counter < kCountUpSteps) return kScoreSoundStep;
    ShowRealValues(score, up);
    return kScoreSoundDone;
}

void ShowRealValues(const ScoreScreen& score, ScoreCountUp& up) {
    for (int p = 0; p < kScorePlayerCount; ++p)
        for (int i = 0; i < kScoreFieldCount; ++i) up.display[p][i] = RecordField(score.records[p], i);
}

ScoreLayout LayOutScore(int32_t w, int32_t labelWidth, int columns, int32_t outcomeWidth, int32_t lineHeight) {
    ScoreLayout l;
    if (columns < 0) columns = 0;
    if (columns > kScorePlayerCount) columns = kScorePlayerCount;
    // The width is a quarter of the free space whatever the column count. For w 640, labels 200
    // and two columns it is 107, and x becomes 113, 313 and 420.
    l.columnWidth = (w - labelWidth - 10) / 4;
    l.x[0] = (w - (l.columnWidth * columns + labelWidth)) / 2;
    // The label column is as wide as its widest label: the player columns
    // start after it (stepping the first by a column width would put it
    // over the labels when they are wider, and the last off the screen
    // when they are narrower).
    for (int k = 1; k <= columns; ++k) l.x[k] = l.x[k - 1] + (k == 1 ? labelWidth : l.columnWidth);
    l.outcomeX = w / 2 - outcomeWidth / 2;
    l.topMargin = 3 * lineHeight;
    return l;
}

int SelectScoreColumns(ScoreScreen& score, int gameKind, int columns[kScorePlayerCount]) {
    if (gameKind == kGameKindCareer) {
        // This changes the score itself: the other records stay marked as not in use after the
        // call.
        for (int p = 1; p < kScorePlayerCount; ++p) score.records[p][kRecordInUse] = 0;
        columns[0] = 0;
        return 1;
    }
    int n = 0;
    for (int p = 0; p < kScorePlayerCount; ++p)
        if (score.records[p][kRecordInUse]) columns[n++] = p;
    return n;
}

void ScoreDisplayName(const uint8_t* record, char* out, size_t size) {
    if (!out || size == 0) return;
    // The extra zero byte ends a name that fills its whole field.
    char name[kRecordNameSize + 1] = {};
    std::memcpy(name, record + kRecordName, kRecordNameSize);  // the field, whatever its NUL
    if (record[kRecordCheated])
        std::snprintf(out, size, "%s Cheated", name);
    else
        std::snprintf(out, size, "%s", name);
}

ScoreRoute RouteAfterScore(int gameKind, bool localWon, int currentMission) {
    ScoreRoute r;
    switch (gameKind) {
    case kGameKindSetup:
        r.setupFlag = 1;
        r.newSetupScreen = true;
        r.screenId = kScreenSetup;
        return r;
    case kGameKindNetwork:
        r.networkFlag = 1;
        r.newSetupScreen = true;
        r.screenId = kScreenSetup;
        return r;
    case kGameKindCareer:
        // A lost mission, or a win in the last one, falls through to the main menu.
        if (localWon && currentMission != kLastCareerMission) {
            r.screenId = kScreenNextMission;
            return r;
        }
        r.resetMainMenu = true;
        r.screenId = kScreenMainMenu;
        return r;
    case kGameKindTraining:
    default:
        r.resetMainMenu = true;
        r.screenId = kScreenMainMenu;
        return r;
    }
}

}  // namespace velmora
