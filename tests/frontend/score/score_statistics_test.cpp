// The statistics of a game: what each event books by the side codes, the
// setters' checks, the cleared counters, the team names and the career
// game's fortress paths.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frontend/front_end_state.h"
#include "frontend/score_screen.h"
#include "game/app_state.h"
#include "network/net_game.h"

namespace velmora {
namespace {

// Slots 0 and 2 play on team 0, slot 1 on team 1, slot 3 carries a team
// byte of 7 (no team).
ScoreScreen LineUp() {
    // The ScoreScreen constructor reads globals such as GameKind and CurrentMission, so the
    // line-up starts from whatever they hold when LineUp is called.
    ScoreScreen s;
    const uint8_t teams[4] = {0, 1, 0, 7};
    for (int p = 0; p < kScorePlayerCount; ++p) {
        s.records[p][kScoreTeamOffset] = teams[p];
        // The names matter later: TeamNames expects "Player0" when there is one column, and
        // ClearingKeepsTheLineUp expects "Player1" to survive. The limit of 20 bytes bounds the
        // write inside the record.
        std::snprintf(reinterpret_cast<char*>(s.records[p] + kScorePlayerTextOffset[0]), 20, "Player%d", p);
    }
    return s;
}

// One field expected to differ from a fresh line-up. The team flag picks the team records or the
// player records, and value is the final content of the field, not an amount to add.
struct Change {
    bool team;
    int index;
    int field;
    int32_t value;
};

// One event and all it may change. Codes 0 to 3 name a player slot, 0x10 plus a number names a
// team without a player, and -1 and 255 name nobody. The amount is not used for booker 0, since
// RecordFortKill takes none.
struct BookingCase {
    const char* what;
    int booker;  // 0 fortress, 1 unit, 2 command unit
    int32_t victim, killer, amount;
    std::vector<Change> changes;
};

TEST(ScoreStatisticsTest, EachEventBooksItsSidesByTheirCodes) {
    TheNetGame = nullptr;
    // In the first row slot 1 destroys the fortress of slot 0: the victim's field 6 becomes 1, and
    // the killer's side gets team field 1 and player field 2. In the second row the killer is slot
    // 2, also on team 0, so only field 3 of that team counts and the killer gains nothing. A unit
    // puts its amount in player fields 5 and 1, a command unit in 7 and 3.
    const BookingCase cases[] = {
        {"fortress of another team", 0, 0, 1, 0, {{false, 0, 6, 1}, {true, 1, 1, 1}, {false, 1, 2, 1}}},
        {"fortress by a team mate", 0, 0, 2, 0, {{false, 0, 6, 1}, {true, 0, 3, 1}}},
        {"fortress, killer nobody", 0, 0, -1, 0, {{false, 0, 6, 1}}},
        {"fortress, killer byte 255", 0, 0, 255, 0, {{false, 0, 6, 1}}},
        {"team-only victim", 0, 0x12, 1, 0, {{true, 1, 1, 1}, {false, 1, 2, 1}}},
        {"team-only killer", 0, 1, 0x10, 0, {{false, 1, 6, 1}, {true, 0, 1, 1}}},
        {"unit", 1, 1, 0, 50,
         {{false, 1, 4, 1}, {false, 1, 5, 50}, {true, 0, 0, 1}, {false, 0, 0, 1}, {false, 0, 1, 50}}},
        {"command unit", 2, 1, 0, 3,
         {{false, 1, 4, 1}, {false, 1, 7, 3}, {true, 0, 0, 1}, {false, 0, 0, 1}, {false, 0, 3, 3}}},
        {"unit by a team mate", 1, 0, 2, 20, {{false, 0, 4, 1}, {false, 0, 5, 20}, {true, 0, 2, 1}}},
        // A team byte of 7 and code 0x1F name no team: nobody is booked for it.
        {"victim without a team, killer 0x1F", 1, 3, 0x1F, 20, {{false, 3, 4, 1}, {false, 3, 5, 20}}},
        {"victim 0x1F", 1, 0x1F, 0, 20, {{true, 0, 0, 1}, {false, 0, 0, 1}, {false, 0, 1, 20}}},
        {"victim without a team, killer of team 1", 1, 3, 1, 5,
         {{false, 3, 4, 1}, {false, 3, 5, 5}, {true, 1, 0, 1}, {false, 1, 0, 1}, {false, 1, 1, 5}}},
    };
    for (const BookingCase& c : cases) {
        // Both screens are built anew for each case, so counts never add up from row to row and
        // the two differ only by what is booked below.
        ScoreScreen got = LineUp(), want = LineUp();
        if (c.booker == 0) ScoreScreen::RecordFortKill(&got, c.victim, c.killer);
        else if (c.booker == 1) ScoreScreen::RecordUnitLoss(&got, c.victim, c.killer, c.amount);
        else ScoreScreen::RecordCommandUnitLoss(&got, c.victim, c.killer, c.amount);
        // The expectation is stored field by field from the table, without calling the booking
        // functions under test.
        for (const Change& ch : c.changes) {
            if (ch.team) ScoreScreen::StoreTeamStat(&want, ch.index, ch.field, ch.value);
            else ScoreScreen::StorePlayerStat(&want, ch.index, ch.field, ch.value);
        }
        // Comparing the whole records, not just the listed fields, also catches a booking made to
        // a wrong player or a field the table does not mention.
        EXPECT_EQ(std::memcmp(got.records, want.records, sizeof got.records), 0) << c.what;
        EXPECT_EQ(std::memcmp(got.teamRecords, want.teamRecords, sizeof got.teamRecords), 0) << c.what;
    }
}

TEST(ScoreStatisticsTest, SettersRefuseSlotsAndTeamsOutsideTheRecords) {
    TheNetGame = nullptr;
    ScoreScreen s = LineUp();
    // The records lie inside the object, so this copy is a full snapshot to compare with after the
    // refused calls.
    const ScoreScreen before = s;
    // The values are one below the first slot, one past the last, and the byte that stands for
    // nobody in the booking codes. Without the range check each would index outside the records.
    for (int bad : {-1, 4, 255}) {
        ScoreScreen::SetPlayerStat(&s, bad, 3, 9);
        ScoreScreen::SetTeamStat(&s, bad, 0, 9);
        ScoreScreen::AddPlayerStat8(&s, bad, 1);
        ScoreScreen::AddPlayerStat12(&s, bad, 1);
    }
    ScoreScreen::SetPlayerStat(&s, 0, 19, 9);  // the time limit is never a setter's
    // Slot 0 is valid here, so it is the field number alone that gets the call refused.
    ScoreScreen::SetPlayerStat(&s, 0, 21, 9);
    EXPECT_EQ(std::memcmp(&s.records, &before.records, sizeof s.records), 0);
    EXPECT_EQ(std::memcmp(&s.teamRecords, &before.teamRecords, sizeof s.teamRecords), 0);
    // Reading is guarded as well: a slot outside the records answers 0.
    EXPECT_EQ(ScoreScreen::PlayerStat(&s, 7, 0), 0);

    // A goal sets the player's field and its team's mirror; a player
    // without a team sets only its own.
    ScoreScreen::SetPlayerStat(&s, 2, 14, 1);
    EXPECT_EQ(ScoreScreen::PlayerStat(&s, 2, 14), 1);
    // Slot 2 plays on team 0, so its field 14 is mirrored in field 17 of that team. Field 13 has
    // its mirror in team field 16.
    EXPECT_EQ(ScoreScreen::TeamStat(&s, 0, 17), 1);
    ScoreScreen::SetPlayerStat(&s, 3, 13, 1);
    EXPECT_EQ(ScoreScreen::PlayerStat(&s, 3, 13), 1);
    // The team byte of slot 3 is 7, which must neither be used as an index nor be credited to one
    // of the real teams.
    for (int t = 0; t < kScoreTeamCount; ++t) EXPECT_EQ(ScoreScreen::TeamStat(&s, t, 16), 0) << t;
    // The Add calls accumulate where the Set calls replace: 7 and then 5 must read 12.
    ScoreScreen::AddPlayerStat10(&s, 1, 7);
    ScoreScreen::AddPlayerStat10(&s, 1, 5);
    EXPECT_EQ(ScoreScreen::PlayerStat(&s, 1, 10), 12);
}

TEST(ScoreStatisticsTest, ClearingKeepsTheLineUp) {
    TheNetGame = nullptr;
    ScoreScreen s = LineUp();
    // Storing f + 1 leaves no field at 0, not even field 0, so a zero read after the clearing
    // proves that the field was cleared.
    for (int f = 0; f < kScorePlayerFieldCount; ++f) ScoreScreen::StorePlayerStat(&s, 1, f, f + 1);
    s.records[1][kScoreCheatedOffset] = 1;
    s.records[1][kScoreInUseFlagOffset] = 1;
    std::strcpy(reinterpret_cast<char*>(s.teamRecords[1] + kScoreTeamTextOffset), "Wolves");
    // Field 3 gets the same 5 as the others, so that its survival below can be told from a field
    // that was never set.
    for (int f : {0, 1, 2, 3, 16, 17, 18}) ScoreScreen::StoreTeamStat(&s, 1, f, 5);
    ScoreScreen::ClearStats(&s);
    for (int f = 0; f < kScorePlayerFieldCount; ++f) EXPECT_EQ(ScoreScreen::PlayerStat(&s, 1, f), 0) << f;
    EXPECT_EQ(s.records[1][kScoreCheatedOffset], 0);
    EXPECT_EQ(s.records[1][kScoreInUseFlagOffset], 1);
    EXPECT_EQ(s.records[1][kScoreTeamOffset], 1);
    EXPECT_STREQ(reinterpret_cast<char*>(s.records[1] + kScorePlayerTextOffset[0]), "Player1");
    EXPECT_STREQ(reinterpret_cast<char*>(s.teamRecords[1] + kScoreTeamTextOffset), "Wolves");
    for (int f : {0, 1, 2, 16, 17, 18}) EXPECT_EQ(ScoreScreen::TeamStat(&s, 1, f), 0) << f;
    // Field 3 is where a fortress destroyed by a team mate is booked, so that count outlives
    // ClearStats while the other team fields checked here go back to 0.
    EXPECT_EQ(ScoreScreen::TeamStat(&s, 1, 3), 5) << "team field 3 stays";
}

TEST(ScoreStatisticsTest, TeamNames) {
    ScoreScreen s = LineUp();
    s.rowCount = 2;
    std::strcpy(reinterpret_cast<char*>(s.teamRecords[1] + kScoreTeamTextOffset), "Wolves");
    // Team 2 is given a text but has no player in the line-up, so its text must be passed over for
    // the letter name. Team 0 is the opposite case: it has members but no text, and becomes "TEAM
    // A".
    std::strcpy(reinterpret_cast<char*>(s.teamRecords[2] + kScoreTeamTextOffset), "Ghosts");
    struct Case {
        int32_t code;
        const char* name;
    } cases[] = {{0, "TEAM A"}, {1, "Wolves"}, {2, "TEAM C"} /* no members */, {3, "TEAM D"},
                 {-1, ""},      {7, ""},        {0x1F, ""}};
    for (const Case& c : cases) EXPECT_STREQ(ScoreScreen::TeamName(&s, c.code), c.name) << c.code;
    // With a single column the same code 1 no longer gives "Wolves" but the name in slot 0.
    s.rowCount = 1;
    EXPECT_STREQ(ScoreScreen::TeamName(&s, 1), "Player0") << "one column: the player's name";
}

TEST(ScoreStatisticsTest, ACareerGameCarriesItsFortressThroughTwoFiles) {
    // The globals are saved here and put back at the end. The checks between are EXPECTs, which
    // carry on after a failure; an ASSERT would return early and leave the changed values to later
    // tests.
    const uint8_t frontEnd = FrontEndEnabled;
    const int32_t kind = GameKind;
    const int16_t mission = CurrentMission;
    FrontEndEnabled = 1;
    GameKind = 1;
    struct Case {
        int16_t mission;
        const char* path;
        const char* next;
    } cases[] = {{1, "", "savegame\\crv0001.a"},
                 {2, "savegame\\crv0001.a", "savegame\\crv0002.a"},
                 {3, "savegame\\crv0002.a", "savegame\\crv0001.a"},
                 {8, "savegame\\crv0001.a", "savegame\\crv0002.a"}};
    for (const Case& c : cases) {
        CurrentMission = c.mission;
        // The constructor fills in the paths, so CurrentMission must be set before this
        // declaration.
        ScoreScreen s;
        EXPECT_STREQ(reinterpret_cast<char*>(s.records[0] + kScorePlayerTextOffset[1]), c.path) << c.mission;
        EXPECT_STREQ(reinterpret_cast<char*>(s.records[0] + kScorePlayerTextOffset[2]), c.next) << c.mission;
    }
    // After the first game the shell's teardown has cleared FrontEndEnabled;
    // the program still runs with its front end: the next mission's score
    // (made by the map before the next teardown) still carries the paths.
    FrontEndEnabled = 0;
    // Mission 2 has both paths filled, so a missing one would show, which mission 1 could not
    // prove.
    CurrentMission = 2;
    ScoreScreen second;
    EXPECT_STREQ(reinterpret_cast<char*>(second.records[0] + kScorePlayerTextOffset[1]), "savegame\\crv0001.a");
    EXPECT_STREQ(reinterpret_cast<char*>(second.records[0] + kScorePlayerTextOffset[2]), "savegame\\crv0002.a");
    // A game started directly, without the front end: no career files.
    ProgramFrontEnd = 0;
    // Only ProgramFrontEnd has changed since the screen before, so it alone decides that the paths
    // stay empty.
    ScoreScreen direct;
    EXPECT_EQ(direct.records[0][kScorePlayerTextOffset[1]], 0);
    EXPECT_EQ(direct.records[0][kScorePlayerTextOffset[2]], 0);
    ProgramFrontEnd = 1;
    FrontEndEnabled = 1;
    GameKind = 2;
    // The front end is on again, but a game of kind 2 gets no career file.
    ScoreScreen setup;
    EXPECT_EQ(setup.records[0][kScorePlayerTextOffset[2]], 0);
    FrontEndEnabled = frontEnd;
    GameKind = kind;
    CurrentMission = mission;
}

}  // namespace
}  // namespace velmora
