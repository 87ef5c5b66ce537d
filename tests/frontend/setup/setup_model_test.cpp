// The set-up model: the valley's mission list from its list script, the
// mission's defaults (against computer players and in a network game, on
// the host and on a client), the class read from the designs, the random
// fortress, and the last set-up kept across kinds.
#include <climits>
#include <cstring>
#include <limits>
#include <set>

#include "frontend/setup/setup_fixture.h"

namespace velmora {
namespace {

using namespace test;

// Checks the set-up's model directly, with no frames run and no network session. A test writes a
// valley's mission list and designs into the temporary folder, builds a SetupScreen on the stack,
// runs one loading, picking or restoring routine and reads the screen's fields back. The files
// must be in place before the routine runs, since it reads them through the file layer. The
// constructor's row sets the kind of game: kSetupAgainstComputer goes with the "single" list, row
// 0 with "multi". The fixture supplies the strings, the class reader, the random seed and the
// LastSetupRecord that the last test saves into.
class SetupModelTest : public SetupTest {};

// The fraction .9 tells truncation from rounding: mission 2 carries 102.9 and must load as 102,
// where rounding would give 103.
std::vector<MissionListEntryDesc> Numbered(int n) {
    std::vector<MissionListEntryDesc> m(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        m[size_t(i)].name = "Mission " + std::to_string(i);
        m[size_t(i)].number = float(i) + 100.9f;
    }
    return m;
}

TEST_F(SetupModelTest, MissionListsUpToThirtyAreTakenWithTruncatedNumbers) {
    // An empty list, an ordinary one and the longest allowed; 31 is the fatal case tested below.
    for (int n : {0, 3, 30}) {
        SCOPED_TRACE(n);
        Valley("charcoal", "multi", Numbered(n));
        SetupScreen s(0);
        // The last argument is the valley: 1 reads the charcoal folder and fills missionCount[1],
        // 0 reads greyvale.
        LoadMissionList(&s, "multi", 1);
        EXPECT_EQ(s.valley, 1u);
        ASSERT_EQ(s.missionCount[1], uint32_t(n));
        for (int i = 0; i < n; ++i) {
            EXPECT_STREQ(s.missions[i].name, ("Mission " + std::to_string(i)).c_str());
            EXPECT_EQ(s.missions[i].number, 100 + i);
        }
        // The entry after the last mission is an end mark, with a null name and number -1. With 30
        // missions that is missions[30], so the array needs room for 31 entries.
        EXPECT_EQ(s.missions[n].name, nullptr);
        EXPECT_EQ(s.missions[n].number, -1);
    }
}

// A number beyond 32 bits (or none at all) truncates as the processor
// does, to its "integer indefinite", never by an undefined conversion.
TEST_F(SetupModelTest, AMissionNumberOutOfRangeTruncatesToTheIndefiniteInteger) {
    std::vector<MissionListEntryDesc> m = Numbered(3);
    m[0].number = 3.0e9f;
    m[1].number = std::numeric_limits<float>::quiet_NaN();
    // The nearest float above INT32_MIN, 128 away from it. It still fits 32 bits, so it must
    // convert exactly and not fall into the out-of-range result.
    m[2].number = -2147483520.0f;
    Valley("greyvale", "single", m);
    SetupScreen s(kSetupAgainstComputer);
    LoadMissionList(&s, "single", 0);
    ASSERT_EQ(s.missionCount[0], 3u);
    EXPECT_EQ(s.missions[0].number, INT32_MIN);
    EXPECT_EQ(s.missions[1].number, INT32_MIN);
    EXPECT_EQ(s.missions[2].number, -2147483520);
}

TEST_F(SetupModelTest, AThirtyFirstMissionIsFatal) {
    Valley("greyvale", "single", Numbered(31));
    SetupScreen s(kSetupAgainstComputer);
    // The fixture's end hook throws in place of ending the program, so the loader stops at the
    // report; the show hook has stored the text by then.
    EXPECT_THROW(LoadMissionList(&s, "single", 0), FatalReport);
    EXPECT_NE(LastFatal().find("Mission Count exceeds MP_MAX_MISSIONCOUNT"), std::string::npos);
}

TEST_F(SetupModelTest, AValleyWithoutMissionsLeavesEverySlotWithoutAFortress) {
    // Only the "single" list is written, yet the network pass must end without missions too.
    Valley("greyvale", "single", {});
    for (bool single : {true, false}) {
        SCOPED_TRACE(single);
        SetupScreen s(single ? kSetupAgainstComputer : 0);
        // Closed before the reload, so that the network pass proves the reload sets the type anew
        // and does not just keep what it finds.
        s.slots[2].type = kSetupClosed;
        ReloadMission(&s);
        EXPECT_TRUE(s.NoMissions());
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(s.defaults[k].kind, kSetupClassNone);
            EXPECT_EQ(s.chosen[k].kind, kSetupClassNone);
            EXPECT_STREQ(s.defaults[k].name, "No Fort");
            EXPECT_EQ(s.slots[k].team, k);
            // Against computer players only slot 0 stays a person and the rest close; in a network
            // game all four wait for people.
            const uint32_t type = single ? (k == 0 ? kSetupPerson : kSetupClosed) : kSetupPerson;
            EXPECT_EQ(s.slots[k].type, type);
        }
        EXPECT_STREQ(s.slots[3].teamText, "Gold Team");
        // A network slot that was closed comes back waiting for a player.
        if (!single) {
            EXPECT_STREQ(s.slots[2].name, "Waiting...");
        }
    }
}

TEST_F(SetupModelTest, MissionDefaultsByKindAndMachine) {
    MissionListEntryDesc m;
    m.name = "Defaults";
    m.number = 5.0f;
    m.options[0] = 2, m.options[1] = 1, m.options[2] = 1, m.options[3] = 1;
    // One slot for each team rule: a plain team, -1 for fixed, 9 outside the four teams, and
    // another plain team.
    m.teams[0] = 0, m.teams[1] = -1, m.teams[2] = 9, m.teams[3] = 1;
    m.forts[0] = "a.for";
    m.forts[1] = "b.for";
    m.forts[2] = "missing.for";
    m.forts[3] = "cut.for";
    MissionListEntryDesc bad = m;
    // Each of these three must fall back to 0, while options[3] stays 1 and still reaches
    // objectiveKind.
    bad.options[0] = 7.0f, bad.options[1] = -1.0f, bad.options[2] = 2.5f;
    for (const char* list : {"single", "multi"}) Valley("greyvale", list, {m, bad});
    Fort("aiscript/greyvale/a.for", Design(DesignVersion::k12, 3, "A"));
    // Lies in forts and not beside the mission list, so both places a mission's design can come
    // from are covered.
    Fort("forts/b.for", Design(DesignVersion::k11, 2, "B"));
    std::vector<uint8_t> cut = WriteDesignFile(Design(DesignVersion::k12, 1, "C"));
    cut.resize(30);  // shorter than its header
    dir_.Write("aiscript/greyvale/cut.for", cut);

    struct Case {
        const char* what;
        int32_t row;
        int32_t localSlot;
        int32_t mission;
        uint32_t resources, skill, regeneration, kind;
        uint32_t types[4];
    } cases[] = {
        {"against computer players", kSetupAgainstComputer, 0, 0, 2, 1, 1, 1,
         {kSetupPerson, kSetupComputer, kSetupClosed, kSetupClosed}},
        {"network host", 0, 0, 0, 2, 1, 1, 1, {kSetupPerson, kSetupPerson, kSetupClosed, kSetupClosed}},
        {"network client keeps the host's options", 0, 1, 0, 0, 0, 0, 0,
         {kSetupPerson, kSetupPerson, kSetupClosed, kSetupClosed}},
        {"options outside their lists", kSetupAgainstComputer, 0, 1, 0, 0, 0, 1,
         {kSetupPerson, kSetupComputer, kSetupClosed, kSetupClosed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetupScreen s(c.row);
        // Must be set before ReloadMission, which tells host from client by it: on slot 1 the
        // mission's options are left alone and stay 0 here.
        s.localSlot = c.localSlot;
        s.selectedMission[0] = uint32_t(c.mission);
        ReloadMission(&s);
        EXPECT_EQ(s.resources, c.resources);
        EXPECT_EQ(s.skillLevel, c.skill);
        EXPECT_EQ(s.regeneration, c.regeneration);
        EXPECT_EQ(s.objectiveKind, c.kind);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(s.slots[k].type, c.types[k]) << k;
        // The class where the design writer puts the style, 1.2 and 1.1.
        EXPECT_EQ(s.defaults[0].kind, 3);
        EXPECT_STREQ(s.defaults[0].path, ".\\aiscript\\greyvale\\a.for");
        EXPECT_STREQ(s.defaults[0].name, "a.for");
        EXPECT_EQ(s.defaults[1].kind, 2);
        EXPECT_STREQ(s.defaults[1].path, "forts\\b.for");
        EXPECT_STREQ(s.defaults[1].description, FortClassName(2));
        // Missing and cut designs: no fortress, closed.
        for (int k : {2, 3}) {
            EXPECT_EQ(s.defaults[k].kind, kSetupClassNone) << k;
            EXPECT_EQ(s.defaults[k].path[0], 0) << k;
            EXPECT_STREQ(s.slots[k].name, "Closed") << k;
            // A closed slot counts as ready, so it does not hold up the start.
            EXPECT_EQ(s.slots[k].ready, 1) << k;
        }
        // Team -1 fixes the slot and readies it; 9 becomes the slot's own.
        EXPECT_EQ(s.slots[1].team, -1);
        EXPECT_EQ(s.slots[1].fixed, 1);
        EXPECT_EQ(s.slots[1].ready, 1);
        EXPECT_EQ(s.slots[2].team, 2);
        EXPECT_EQ(s.slots[2].fixed, 0);
        EXPECT_EQ(s.slots[0].ready, 1);
        // The chosen records follow the defaults.
        EXPECT_STREQ(s.chosen[0].path, s.defaults[0].path);
        // Objective kind 1: four teams.
        EXPECT_EQ(s.teamCount, c.kind <= 1 ? 4u : 2u);
    }
}

TEST_F(SetupModelTest, TeamNamesForTwoTeamsAndForFour) {
    MissionListEntryDesc m;
    m.name = "Attack";
    m.options[3] = 2.0f;  // neither kind 0 nor 1: defend against attack
    // Slots 0 and 1 share team 0, the defenders; slots 2 and 3 share team 1. No fortress is named,
    // and the team texts must be filled in all the same.
    m.teams[0] = 0, m.teams[1] = 0, m.teams[2] = 1, m.teams[3] = 1;
    for (const char* list : {"single", "multi"}) Valley("greyvale", list, {m});
    SetupScreen network(0);
    ReloadMission(&network);
    EXPECT_EQ(network.teamCount, 2u);
    EXPECT_STREQ(network.slots[0].teamText, "Defend");
    EXPECT_STREQ(network.slots[1].teamText, "Defend");
    EXPECT_STREQ(network.slots[2].teamText, "Attack");
    EXPECT_STREQ(network.teamList[0], "Defend");
    EXPECT_STREQ(network.teamList[1], "Attack");
    SetupScreen single(kSetupAgainstComputer);
    ReloadMission(&single);
    // Against computer players the texts are relative to slot 0: slot 1 shares its team 0 and is
    // the ally, slot 3 on team 1 is the enemy.
    EXPECT_STREQ(single.slots[0].teamText, "Your Team");
    EXPECT_STREQ(single.slots[1].teamText, "Ally");
    EXPECT_STREQ(single.slots[3].teamText, "Enemy");
}

TEST_F(SetupModelTest, ARandomFortressComesFromTheValidDesignsOfTheRandomFolder) {
    ThreeMissions();
    SetupScreen s(kSetupAgainstComputer);
    // Fills defaults[2], which the pick falls back on when the folder holds no valid design.
    ReloadMission(&s);
    // Empty folder: the mission's default.
    dir_.Write("forts/Random/readme.txt", std::string("none"));
    PickRandomFort(&s, 2);
    EXPECT_STREQ(s.chosen[2].path, s.defaults[2].path);
    Fort("forts/Random/alpha.for", Design(DesignVersion::k12, 4, "Alpha"));
    std::vector<uint8_t> cut = WriteDesignFile(Design(DesignVersion::k12, 1, "Cut"));
    cut.resize(12);
    dir_.Write("forts/Random/broken.for", cut);
    // Class 0 in the older format is still a valid design and must not be taken for no fortress.
    Fort("forts/Random/omega.for", Design(DesignVersion::k11, 0, "Omega"));
    std::set<std::string> seen;
    // The fixture seeds the generator, so the 40 draws repeat from run to run. They must turn up
    // both valid designs and never the cut one.
    for (int i = 0; i < 40; ++i) {
        PickRandomFort(&s, 2);
        seen.insert(s.chosen[2].path);
        EXPECT_EQ(s.chosen[2].next, nullptr);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"forts\\Random\\alpha.for", "forts\\Random\\omega.for"}));
}

TEST_F(SetupModelTest, TheLastSetupComesBackWholeOnlyForTheSameKind) {
    ThreeMissions();
    ThreeMissions("multi");
    SetupScreen first(kSetupAgainstComputer);
    // Comes before the edits, because a reload sets the slot types again and would undo the closed
    // slot 3.
    ReloadMission(&first);
    std::strcpy(first.slots[0].name, "Vesna");
    // Set without another reload, so the defaults are still those of mission 0. All three missions
    // name the same four designs, so the path compared after the restore is the same for either
    // mission.
    first.selectedMission[0] = 2;
    first.objectiveLevel = 4;
    first.slots[3].type = kSetupClosed;
    ChangeFortChoice(&first, 1, kFortChoiceRandom);
    LastSetupRecord->Save(&first);

    SetupScreen again(kSetupAgainstComputer);
    LastSetupRecord->Restore(&again);
    EXPECT_STREQ(again.slots[0].name, "Vesna");
    EXPECT_EQ(again.selectedMission[0], 2u);
    EXPECT_EQ(again.objectiveLevel, 4u);
    EXPECT_EQ(again.slots[3].type, kSetupClosed);
    EXPECT_EQ(again.slots[1].choice, kFortChoiceRandom);
    // The record only marks the choice as random; this test writes no design into forts/Random.
    EXPECT_EQ(again.chosen[1].kind, kSetupClassRandom);
    EXPECT_STREQ(again.defaults[0].path, first.defaults[0].path);

    // For the other kind only the player's name carries over; mission, level and slot types are
    // those of a fresh network set-up.
    SetupScreen network(0);
    LastSetupRecord->Restore(&network);
    EXPECT_STREQ(network.slots[0].name, "Vesna");
    EXPECT_EQ(network.selectedMission[0], 0u);
    EXPECT_EQ(network.objectiveLevel, 0u);
    EXPECT_EQ(network.slots[3].type, kSetupPerson);

    // A record that was never saved into must leave the screen as it is, not blank the name.
    LastSetup empty;
    SetupScreen untouched(kSetupAgainstComputer);
    std::strcpy(untouched.slots[0].name, "Keep");
    empty.Restore(&untouched);
    EXPECT_STREQ(untouched.slots[0].name, "Keep");
}

}  // namespace
}  // namespace velmora
