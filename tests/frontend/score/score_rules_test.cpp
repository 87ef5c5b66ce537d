// The score screen's rules against hand-worked values: the score formula,
// accuracy, the count-up, the layout, the columns, the names and the
// route by game kind.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frontend/score/score_rules.h"

namespace velmora {
namespace {

// Clears the whole record before setting the listed fields, so a field left out reads as 0 and
// nothing from an earlier fill of the same buffer carries over. A field listed twice keeps its
// last value.
void Fill(uint8_t* record, std::initializer_list<std::pair<int, int32_t>> values) {
    std::memset(record, 0, kScoreRecordSize);
    for (auto [field, value] : values) SetRecordField(record, field, value);
}

TEST(ScoreRulesTest, TheScoreFormulaAgainstHandValues) {
    struct Case {
        const char* what;
        std::initializer_list<std::pair<int, int32_t>> fields;
        // How many of the goal fields, counted from field 13, enter the score. With 2, field 15 is
        // ignored and the result is 11; with 3, its 7 is added and the result is 18.
        int goals;
        int32_t score;
    };
    const Case cases[] = {
        // (1000 + 4*500 + 9*100) * 0.01 = 39
        {"resources", {{10, 1000}, {11, 500}, {12, 100}}, 0, 39},
        // 100 * 2 + 0.3 * 75 = 222.5 -> 222
        {"kills", {{3, 2}, {1, 75}}, 0, 222},
        // time bonus 2 * ((600000 - 125500) / 1000) = 2 * 474 = 948
        {"time bonus", {{17, 125500}, {19, 600000}}, 0, 948},
        {"over the time limit", {{17, 600001}, {19, 600000}}, 0, 0},
        // accuracy 51 -> 510; 50 -> nothing
        {"accuracy above 50", {{18, 51}}, 0, 510},
        {"accuracy 50", {{18, 50}}, 0, 0},
        // goals 5, -3, 7 with two goals in the mission: 5 + 2*3 = 11
        {"negative goal", {{13, 5}, {14, -3}, {15, 7}}, 2, 11},
        {"three goals", {{13, 5}, {14, -3}, {15, 7}}, 3, 18},
        // losses: 0.5 * 9 + 300 * 1 -> -304.5 -> -304
        {"losses and field 7", {{5, 9}, {7, 1}}, 0, -304},
    };
    uint8_t record[kScoreRecordSize];
    for (const Case& c : cases) {
        Fill(record, c.fields);
        EXPECT_EQ(ScoreOf(record, c.goals), c.score) << c.what;
    }
}

TEST(ScoreRulesTest, AccuracyIsHitsPerShotAndZeroWithoutShots) {
    uint8_t record[kScoreRecordSize];
    // Five hits with no shots: the divisor is 0, so the answer has to be 0 before any division
    // takes place.
    Fill(record, {{8, 0}, {9, 5}});
    EXPECT_EQ(ScoreAccuracy(record), 0);
    // 2 * 100 / 3 is 66.67, and the fraction is dropped.
    Fill(record, {{8, 3}, {9, 2}});
    EXPECT_EQ(ScoreAccuracy(record), 66);
    Fill(record, {{8, 1000000000}, {9, 999999999}});  // hits x 100 beyond 32 bits
    EXPECT_EQ(ScoreAccuracy(record), 99);
}

TEST(ScoreRulesTest, OpeningSetsAccuracyBeforeTheScoreThatUsesIt) {
    ScoreScreen score;
    // 60 % accuracy: bonus 600; no shots in record 1: no bonus.
    Fill(score.records[0], {{8, 10}, {9, 6}, {13, 4}});
    Fill(score.records[1], {{9, 6}, {13, 4}});
    // With one goal counted, record 0 gives 60 * 10 + 4 = 604. Fill left its accuracy field at 0,
    // so scoring before the accuracy is stored would give only 4.
    ComputeScoreFields(score, 1);
    EXPECT_EQ(RecordField(score.records[0], kFieldAccuracy), 60);
    EXPECT_EQ(RecordField(score.records[0], kFieldScore), 604);
    EXPECT_EQ(RecordField(score.records[1], kFieldAccuracy), 0);
    EXPECT_EQ(RecordField(score.records[1], kFieldScore), 4);
}

TEST(ScoreRulesTest, ASmallValueCountsUpByOneAndArrivesAtStep140) {
    ScoreScreen score;
    Fill(score.records[0], {{0, 17}, {10, 14000}, {20, -280}, {4, 0}});
    ScoreCountUp up;
    StartCountUp(score, up);
    // 17 / 140 is 0 in whole numbers, which would never move, so the step is raised to 1. 14000 /
    // 140 = 100 and -280 / 140 = -2 are used as they are.
    EXPECT_EQ(up.steps[0][0], 1);
    EXPECT_EQ(up.steps[0][10], 100);
    EXPECT_EQ(up.steps[0][20], -2);  // the score's quotient, negative
    EXPECT_EQ(up.steps[0][8], 0);    // shots are not counted up
    int sounds6 = 0, sound = 0;
    for (int frame = 0; frame < 10; ++frame) {
        sound = CountUpFrame(score, up);
        if (sound == kScoreSoundStep) ++sounds6;
    }
    EXPECT_EQ(up.display[0][0], 10);
    EXPECT_EQ(up.display[0][10], 1000);
    EXPECT_EQ(up.display[0][20], -20);
    EXPECT_EQ(up.display[0][4], 0);  // lowered back to its value
    // Frames 11 to 140. Only the last call's sound is kept, and sounds6 is not touched here, so it
    // still holds the ten step sounds of the first loop.
    for (int frame = 10; frame < 140; ++frame) sound = CountUpFrame(score, up);
    EXPECT_EQ(sound, kScoreSoundDone);
    EXPECT_EQ(sounds6, 10);
    EXPECT_EQ(up.display[0][0], 17);
    EXPECT_EQ(up.display[0][20], -280);
    // Once the count has ended, a further frame asks for no sound.
    EXPECT_EQ(CountUpFrame(score, up), -1);
}

TEST(ScoreRulesTest, ALocalScoreOfZeroShowsTheFinalNumbersAtOnce) {
    ScoreScreen score;
    score.localPlayer = 2;
    Fill(score.records[0], {{0, 5000}, {20, 900}});
    // Field 20, the score, stays 0 here while field 0 is set, so it is the local player's zero
    // score that ends the count, not an empty record. The 900 in record 0 has no say, since
    // localPlayer is 2.
    Fill(score.records[2], {{0, 3}});
    ScoreCountUp up;
    StartCountUp(score, up);
    EXPECT_EQ(CountUpFrame(score, up), kScoreSoundDone);
    EXPECT_EQ(up.display[0][0], 5000);
    EXPECT_EQ(up.counter, kCountUpSteps);
}

TEST(ScoreRulesTest, LayoutFormulas) {
    // W 640, labels 200 wide: C = 107; two columns: x0 = (640 - 414) / 2 = 113.
    ScoreLayout l = LayOutScore(640, 200, 2, 90, 12);
    EXPECT_EQ(l.columnWidth, 107);
    EXPECT_EQ(l.x[0], 113);
    EXPECT_EQ(l.x[1], 313);  // after the labels
    EXPECT_EQ(l.x[2], 420);
    EXPECT_EQ(l.outcomeX, 275);
    EXPECT_EQ(l.topMargin, 36);
    // Whatever the labels' width, four columns stay on the screen, right of
    // the labels.
    for (int32_t labels : {20, 107, 150, 300}) {
        const ScoreLayout four = LayOutScore(640, labels, 4, 90, 12);
        EXPECT_GE(four.x[1], four.x[0] + labels) << labels;
        EXPECT_LE(four.x[4] + four.columnWidth, 640) << labels;
        EXPECT_GE(four.x[0], 0) << labels;
    }
}

TEST(ScoreRulesTest, ACareerShowsOneColumn) {
    ScoreScreen score;
    for (auto& r : score.records) r[kRecordInUse] = 1;
    score.records[1][kRecordInUse] = 0;
    int columns[4];
    // Kind 2 takes the records in use in order and skips the gap at record 1, so the second column
    // shows record 2. This call comes before the career one, which clears the in-use marks of the
    // records it drops.
    EXPECT_EQ(SelectScoreColumns(score, 2, columns), 3);
    EXPECT_EQ(columns[1], 2);
    EXPECT_EQ(SelectScoreColumns(score, 1, columns), 1);
    EXPECT_EQ(columns[0], 0);
    EXPECT_EQ(score.records[3][kRecordInUse], 0);
}

TEST(ScoreRulesTest, NamesAreBoundedByTheirField) {
    ScoreScreen score;
    uint8_t* r = score.records[0];
    // A name filling its field without a NUL, and the bytes after it set.
    std::memset(r + kRecordName, 'N', kRecordNameSize);
    // Reading past the name field would bring these X bytes into the output, as no NUL stops the
    // copy at the field's end.
    std::memset(r + kRecordName + kRecordNameSize, 'X', 20);
    char out[64];
    ScoreDisplayName(r, out, sizeof out);
    EXPECT_EQ(std::string(out), std::string(kRecordNameSize, 'N'));
    r[kRecordCheated] = 1;
    ScoreDisplayName(r, out, sizeof out);
    EXPECT_EQ(std::string(out), std::string(kRecordNameSize, 'N') + " Cheated");
    // Room for seven characters and the NUL. The cheated mark is still set, so the suffix is cut
    // off along with the rest of the name.
    char small[8];
    ScoreDisplayName(r, small, sizeof small);
    EXPECT_EQ(std::string(small), "NNNNNNN");
}

// Kind 1 is the only one here whose route depends on the result and the mission: a win in mission
// 5 leads to screen 9, while a loss, or a win in mission 24, leads to screen 0. Kind 7 shows that
// a kind without a route of its own also ends at screen 0.
TEST(ScoreRulesTest, TheRouteByGameKind) {
    struct Case {
        int kind;
        bool won;
        int mission;
        int screen;
        uint8_t setup, network;
        bool newSetup;
    };
    const Case cases[] = {
        {2, false, 0, 11, 1, 0, true},  {3, true, 0, 11, 0, 1, true},  {1, true, 5, 9, 0, 0, false},
        {1, true, 24, 0, 0, 0, false},  {1, false, 5, 0, 0, 0, false}, {0, true, 0, 0, 0, 0, false},
        {7, true, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        ScoreRoute r = RouteAfterScore(c.kind, c.won, c.mission);
        // The three values print with nothing between them, so a failure in the won mission 24
        // case reads 1124.
        EXPECT_EQ(r.screenId, c.screen) << c.kind << c.won << c.mission;
        EXPECT_EQ(r.setupFlag, c.setup) << c.kind;
        EXPECT_EQ(r.networkFlag, c.network) << c.kind;
        EXPECT_EQ(r.newSetupScreen, c.newSetup) << c.kind;
        EXPECT_EQ(r.trainingFlag, 0) << c.kind;
    }
}

}  // namespace
}  // namespace velmora
