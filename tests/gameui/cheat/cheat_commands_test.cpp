// The cheat words and what each cheat does, single player and network.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "game/app_state.h"
#include "fort/fort.h"
#include "frontend/builder_screen_mode.h"
#include "frontend/front_end_state.h"
#include "game/player_view.h"
#include "gameui/cheat/cheat_commands.h"
#include "gameui/cheat/cheat_words.h"
#include "gameui/radar/radar.h"
#include "network/net_game.h"
#include "support/fort/fort_game_fixture.h"

namespace velmora {
namespace {

// Index of the byte in the local player's score record that a cheat sets to 1. Tests that read it
// clear it first, so a 1 afterwards comes from the call under test.
constexpr int kCheatedByte = 84;

// A number past the table gives an empty string, as the unscrambler empties the buffer when it
// fails. The check is EXPECT because gtest's ASSERT macros need a function that returns void.
std::string Word(int n) {
    char word[kCheatWordBufferSize];
    EXPECT_TRUE(UnscrambleCheatWord(n, word));
    return word;
}

// The cheats act through globals, so the fixture points them at its own fort and radar and resets
// the switches around each test.
class Cheats : public ::testing::Test {
protected:
    void SetUp() override {
        fort_ = game_.BringIntoPlay({"o"}, 15, 15);
        ASSERT_NE(fort_, nullptr);
        CurrentPlayerView->followed = fort_;
        TheRadarDisplay = &radar_;
        ComputerFortsHalted = 0;
        GameOver = 0;
        BuilderFlag = 0;
        BuilderTestDrive = 0;
    }
    // gtest calls this before the fixture is destroyed, so the globals let go of the fort and the
    // radar while both still exist.
    void TearDown() override {
        CurrentPlayerView->followed = nullptr;
        TheRadarDisplay = nullptr;
        ComputerFortsHalted = 0;
        GameOver = 0;
        BuilderFlag = 0;
    }
    bool Cheated() const { return Score->records[Score->localPlayer][kCheatedByte] == 1; }

    test::FortGameFixture game_;
    Fort* fort_ = nullptr;
    RadarDisplay radar_;
};

TEST(CheatWords, ThirtyDistinctWordsStoredScrambledWithAKeyNoCharacterUses) {
    std::set<std::string> words;
    for (int n = 0; n < kCheatWordCount; ++n) {
        const std::string w = Word(n);
        EXPECT_FALSE(w.empty()) << n;
        for (char c : w) EXPECT_NE(uint8_t(c), kCheatWordKey) << w;
        words.insert(w);
    }
    // The set drops duplicates, so its size reaches the word count only when all the words differ.
    EXPECT_EQ(words.size(), size_t(kCheatWordCount));
    // The table holds no plain word: no byte reads as one of its letters in
    // place, and only the terminators are the key.
    size_t size = 0;
    const uint8_t* table = ScrambledCheatWords(&size);
    size_t terminators = 0;
    for (size_t i = 0; i < size; ++i) {
        EXPECT_NE(table[i], 0) << i;
        // One key byte ends each word, so key bytes and words must come to the same count.
        if (table[i] == kCheatWordKey) ++terminators;
    }
    EXPECT_EQ(terminators, size_t(kCheatWordCount));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(table), size).find(Word(1)), std::string::npos);
    char out[kCheatWordBufferSize];
    // Valid numbers run from 0 to 29. The buffer starts uninitialised, so the empty string shows
    // that a refused number still writes a terminator.
    EXPECT_FALSE(UnscrambleCheatWord(30, out));
    EXPECT_STREQ(out, "");
}

// Tech rises by 1 up to a ceiling of 8: 6.0 becomes 7.0, 7.5 becomes 8.0 and not 8.5, and 8.0 is
// refused. The radar range doubles or halves between 200 and 1600.
TEST_F(Cheats, EachCheatHasItsEffectAndMessage) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture and reach state
        // through their arguments or globals.
        void (*before)(Fort&, RadarDisplay&);
        int n;
        const char* message;
        void (*check)(const Fort&, const RadarDisplay&);
    };
    auto none = [](Fort&, RadarDisplay&) {};
    // The rows run in order on one fort and one radar, and several need what the row before left:
    // resume undoes halt, and the limit rows start where the zoom rows ended. Moving a row can
    // break a later one. Toggle n flips bit n - 12 of damageFlags: 12 gives 0x1 and 29 gives 1 <<
    // 17 = 0x20000, an exact match because toggle 12 was switched off again.
    const Case cases[] = {
        {"halt", none, 0, "Cheat- Computer Forts Halted.", [](const Fort&, const RadarDisplay&) { EXPECT_EQ(ComputerFortsHalted, 1); }},
        {"resume", none, 0, "Cheat- Computer Forts Resumed.", [](const Fort&, const RadarDisplay&) { EXPECT_EQ(ComputerFortsHalted, 0); }},
        {"all floatstone", [](Fort& f, RadarDisplay&) { f.ore = f.rock = f.crystal = 1.0f; }, 1,
         "Cheat- All floatstone increased by 50000.",
         [](const Fort& f, const RadarDisplay&) {
             // Starting from 1 shows that the cheat adds to the store instead of setting it: 1 +
             // 50000 = 50001, which a float holds exactly.
             EXPECT_EQ(f.ore, 50001.0f);
             EXPECT_EQ(f.rock, 50001.0f);
             EXPECT_EQ(f.crystal, 50001.0f);
         }},
        {"rock", [](Fort& f, RadarDisplay&) { f.ore = f.rock = f.crystal = 0.0f; }, 2, "Cheat- Rock increased by 50000.",
         [](const Fort& f, const RadarDisplay&) { EXPECT_EQ(f.rock, 50000.0f); EXPECT_EQ(f.ore, 0.0f); }},
        {"ore", [](Fort& f, RadarDisplay&) { f.ore = 0.0f; }, 3, "Cheat- Ore increased by 50000.",
         [](const Fort& f, const RadarDisplay&) { EXPECT_EQ(f.ore, 50000.0f); }},
        {"crystal", [](Fort& f, RadarDisplay&) { f.crystal = 0.0f; }, 4, "Cheat- Crystal increased by 50000.",
         [](const Fort& f, const RadarDisplay&) { EXPECT_EQ(f.crystal, 50000.0f); }},
        {"tech 7.5", [](Fort& f, RadarDisplay&) { f.techLevel = 7.5f; }, 6, "Cheat- Tech Level raised to 8.000000.",
         [](const Fort& f, const RadarDisplay&) { EXPECT_EQ(f.techLevel, 8.0f); }},
        {"tech 6.0", [](Fort& f, RadarDisplay&) { f.techLevel = 6.0f; }, 6, "Cheat- Tech Level raised to 7.000000.",
         [](const Fort& f, const RadarDisplay&) { EXPECT_EQ(f.techLevel, 7.0f); }},
        {"tech 8.0", [](Fort& f, RadarDisplay&) { f.techLevel = 8.0f; }, 6, "Cheat- Tech Level cannot be raised above 8.0.",
         [](const Fort& f, const RadarDisplay&) { EXPECT_EQ(f.techLevel, 8.0f); }},
        {"line of sight off", none, 7, "Cheat- Radar line of sight disabled.",
         [](const Fort&, const RadarDisplay& r) { EXPECT_EQ(r.lineOfSightOn, 0); }},
        {"line of sight on", none, 7, "Cheat- Radar line of sight enabled.",
         [](const Fort&, const RadarDisplay& r) { EXPECT_EQ(r.lineOfSightOn, 1); }},
        {"zoom out", [](Fort&, RadarDisplay& r) { r.zoomRange = 800; }, 8, "Cheat- Radar zoomed out.",
         [](const Fort&, const RadarDisplay& r) { EXPECT_EQ(r.zoomRange, 1600); }},
        {"zoom out at the limit", none, 8, "Cheat- Maximum Radar zoom reached.",
         [](const Fort&, const RadarDisplay& r) { EXPECT_EQ(r.zoomRange, 1600); }},
        {"zoom in", [](Fort&, RadarDisplay& r) { r.zoomRange = 400; }, 9, "Cheat- Radar zoomed in.",
         [](const Fort&, const RadarDisplay& r) { EXPECT_EQ(r.zoomRange, 200); }},
        {"zoom in at the limit", none, 9, "Cheat- Minimum Radar zoom reached.",
         [](const Fort&, const RadarDisplay& r) { EXPECT_EQ(r.zoomRange, 200); }},
        {"first toggle on", [](Fort& f, RadarDisplay&) { f.damageFlags = 0; }, 12, "Cheat- super mountain armor enabled.",
         [](const Fort& f, const RadarDisplay&) { EXPECT_EQ(f.damageFlags, 0x1u); }},
        {"first toggle off", none, 12, "Cheat- super mountain armor disabled.",
         [](const Fort& f, const RadarDisplay&) { EXPECT_EQ(f.damageFlags, 0u); }},
        {"last toggle", none, 29, "Cheat- super cow enabled.",
         [](const Fort& f, const RadarDisplay&) { EXPECT_EQ(f.damageFlags, 0x20000u); }},
        {"past the table", none, 30, "Cheat Unsuccessful", [](const Fort&, const RadarDisplay&) {}},
    };
    for (const Case& c : cases) {
        // Cleared for each row so the mark is proved row by row, even for number 30, which fails
        // and still marks the player.
        Score->records[Score->localPlayer][kCheatedByte] = 0;
        c.before(*fort_, radar_);
        EXPECT_STREQ(ApplyCheat(c.n), c.message) << c.name;
        c.check(*fort_, radar_);
        EXPECT_TRUE(Cheated()) << c.name;
    }
}

TEST_F(Cheats, WhatACheatNeedsAndTheGoalsCheats) {
    // Without a followed fort the fort's cheats fail, yet the player cheated.
    CurrentPlayerView->followed = nullptr;
    for (int n : {1, 2, 3, 4, 5, 6, 12}) {
        Score->records[Score->localPlayer][kCheatedByte] = 0;
        EXPECT_STREQ(ApplyCheat(n), "Cheat Unsuccessful") << n;
        EXPECT_TRUE(Cheated()) << n;
    }
    // Followed again, so the refusals below come from the builder flags and not from a missing
    // fort.
    CurrentPlayerView->followed = fort_;
    // The builder's tree screen refuses the floatstone; the builder refuses
    // the tech level, even in its test drive.
    BuilderFlag = 1;
    fort_->ore = 0.0f;
    EXPECT_STREQ(ApplyCheat(3), "Cheat Unsuccessful");
    EXPECT_EQ(fort_->ore, 0.0f);
    // The test drive lifts the refusal for ore but not for the tech level, while BuilderFlag stays
    // 1 for both.
    BuilderTestDrive = 1;
    EXPECT_STREQ(ApplyCheat(3), "Cheat- Ore increased by 50000.");
    EXPECT_STREQ(ApplyCheat(6), "Cheat Unsuccessful");
    // With the builder flags down and the fort followed, the missing radar is what makes the zoom
    // fail.
    BuilderFlag = 0;
    BuilderTestDrive = 0;
    TheRadarDisplay = nullptr;
    EXPECT_STREQ(ApplyCheat(8), "Cheat Unsuccessful");

    const int player = Score->localPlayer;
    // Cheats 10 and 11 do their work and still answer with the failure text, so the stats and
    // GameOver are the evidence here, not the message.
    EXPECT_STREQ(ApplyCheat(10), "Cheat Unsuccessful");
    for (int field = 13; field <= 16; ++field) EXPECT_EQ(ScoreScreen::PlayerStat(Score, player, field), 1) << field;
    EXPECT_EQ(GameOver, 1);
    // Lowered so that the 1 checked below comes from cheat 11. The four stats stay at 1 from cheat
    // 10, so the zeros must be written too.
    GameOver = 0;
    EXPECT_STREQ(ApplyCheat(11), "Cheat Unsuccessful");
    for (int field = 13; field <= 16; ++field) EXPECT_EQ(ScoreScreen::PlayerStat(Score, player, field), 0) << field;
    EXPECT_EQ(GameOver, 1);
}

TEST_F(Cheats, TypedLinesMatchWholeAndInAnyCaseOnlyInSinglePlayer) {
    std::string upper = Word(3);
    // The cast matters: toupper is undefined for a negative char other than EOF.
    for (char& c : upper) c = char(std::toupper(uint8_t(c)));
    fort_->ore = 0.0f;
    EXPECT_STREQ(MatchCheatWord(upper.c_str()), "Cheat- Ore increased by 50000.");
    EXPECT_EQ(fort_->ore, 50000.0f);
    for (const std::string& line : {std::string(" ").append(Word(3)), Word(3) + " ", Word(3).substr(1), std::string("hello")}) {
        // EXPECT_EQ on two char pointers compares addresses, so a copy with the same text would
        // fail.
        EXPECT_EQ(MatchCheatWord(line.c_str()), line.c_str()) << line;  // the line itself comes back
    }
    // A near miss that had matched would have added another 50000 and left 100000.
    EXPECT_EQ(fort_->ore, 50000.0f);

    test::FortGameFixture::OpenNetworkGame();
    ASSERT_NE(TheNetGame, nullptr);
    // The match earlier in this test set the mark, so it is cleared to show that the network
    // attempt does not set it.
    Score->records[Score->localPlayer][kCheatedByte] = 0;
    // Kept in a variable so that both c_str() calls below give the same address for the pointer
    // comparison.
    const std::string word = Word(3);
    EXPECT_EQ(MatchCheatWord(word.c_str()), word.c_str());
    EXPECT_EQ(fort_->ore, 50000.0f);
    EXPECT_FALSE(Cheated());
}

}  // namespace
}  // namespace velmora
