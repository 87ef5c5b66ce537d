#include "demo_career_pages.h"
#include "demo_arms.h"
#include "demo_career_designs.h"
#include "demo_gathering.h"

#include "fort/fort_file.h"
#include "support/career_fixture.h"
#include "support/scrub_writer.h"

namespace velmora::demo {

namespace {

// The page's text block beside its picture and below it, as the page
// language lays text round a picture.
constexpr int kPageLeft = 60, kPageTop = 90, kPageWidth = 520, kPageHeight = 300;
// The only narration the set holds: the first mission's.
constexpr int kNarratedMission = 1;

std::string Joined(const std::vector<std::string>& words, const std::string& last) {
    std::string out;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i > 0) out += i + 1 == words.size() ? last : ", ";
        out += words[i];
    }
    return out;
}

std::string UnitRowName(int row) { return row == kDemoDrillRow ? kDemoDrillName : DemoUnitName(row); }

std::string GoalsText(const CareerMission& m) {
    std::string text = "YOUR GOALS: ";
    for (size_t g = 0; g < m.goals.size(); ++g) text += (g ? ", " : "") + CareerGoalWords(m.goals[g], m);
    text += ". ";
    int present = 0, later = 0;
    for (const CareerEnemy& e : m.enemies) (e.arrivesAfterSeconds == 0 ? present : later) += 1;
    text += "IN THE VALLEY: " + CareerEnemyWords(m) + ".";
    if (later > 0) text += " NOT ALL ARE THERE AT THE START: SOME COME LATER.";
    if (m.ally) text += " OUR DEPOT HOVERS NEAR YOUR START: IF IT IS LOST, SO IS THE MISSION.";
    if (m.timeLimitMinutes > 0)
        text += " YOU HAVE " + std::to_string(m.timeLimitMinutes) + " MINUTES.";
    return text;
}

std::string FortressText(const CareerMission& m) {
    std::string text;
    if (m.mission == 1)
        text = "YOUR FORTRESS, THE KEEPER, CARRIES TWO CANNONS, A GENERATOR THAT CHARGES THEM, ARMOUR AND A GROUND "
               "DRILL. WIN AND IT GOES ON WITH YOU TO THE NEXT MISSION, AS IT STANDS. A NEW START OF THE CAREER "
               "ALWAYS BEGINS HERE: TO COME BACK TO A LATER MISSION, SAVE YOUR GAME IN IT (GAME MENU, OPTIONS, SAVE "
               "GAME) AND CHOOSE LOAD A SAVED GAME ON THE START MENU.";
    else if (m.mission == kCareerBatteryMission)
        text = "THE FORGE FITS YOUR KEEPER, WITH WHAT YOU BUILT ON IT, WITH A MISSILE BATTERY: A KEEPER THAT "
               "ALREADY CARRIES ONE GETS NO SECOND. ONCE ITS GENERATOR HAS CHARGED THE "
               "BATTERY, SELECT IT (CTRL+A SELECTS EVERY UNIT) AND PRESS SPACE: FIVE MISSILES FALL ON THE NEAREST "
               "ENEMY WITHIN REACH.";
    else
        // The career file holds the keeper as it stood at the win: its units
        // standing then (one lost and not built again is left behind), its
        // hexes whole (a design holds no craters).
        text = "YOUR FORTRESS IS THE ONE YOU FLEW IN THE LAST MISSION, AS IT STOOD WHEN YOU WON, WITH WHAT YOU BUILT "
               "ON IT. A UNIT IT LOST AND HAD NOT BUILT AGAIN IS NOT THERE: BUILD IT WITH B AND THE BUILDING LIST. ITS "
               "LOST HEXES ARE MENDED.";
    const std::vector<std::string> added = CareerNewUnits(m.mission);
    if (!added.empty()) text += " NEW IN YOUR BUILDING LIST: " + Joined(added, " AND ") + ".";
    text += " PRESS PLAY GAME FOR THE MAP OF THE VALLEY.";
    return text;
}

}  // namespace

std::vector<std::string> CareerNewUnits(int mission) {
    const float now = CareerUnitAvailability(mission);
    const float before = mission > 1 ? CareerUnitAvailability(mission - 1) : -1.0f;
    std::vector<std::string> added;
    for (int row = 0; row < kDemoOfferedRows; ++row) {
        if (row >= kCommandTypeFirst && row <= kCommandTypeLast) continue;
        const float t = CareerRowTechLevel(row);
        // Built while the availability exceeds the type's level; the
        // first mission lists none as new (all it offers is new).
        if (mission > 1 && t < now && t >= before) added.push_back(UnitRowName(row));
    }
    return added;
}

std::vector<std::vector<uint8_t>> CareerPagePrograms(int mission) {
    if (mission < 1 || mission > kCareerMissionCount) {
        test::PageProgram p;
        p.Text(kPageLeft, kPageTop, kPageWidth, kPageHeight,
               "THE SKIRMISH IS PLAYED FROM THE SET-UP SCREEN, NOT FROM THE CAREER.")
            .End();
        return {p.Bytes()};
    }
    const CareerMission& m = CareerMissionOf(mission);
    test::PageProgram orders, goals, fortress;
    // Each page's picture at its text's left edge: the lines beside it
    // begin right of it and the text reads on as prose. A gap left of the
    // picture would take a short word of a line ("OF" alone left of it),
    // and a picture inside the lines would split each of them ("SOME COME
    // [picture] LATER").
    orders.Picture(test::kCareerPictureA, kPageLeft, kPageTop + 10)
        .Text(kPageLeft, kPageTop, kPageWidth, kPageHeight,
              "ORDERS FOR MISSION " + std::to_string(mission) + ": " + m.title + ". " + m.briefing);
    if (mission == kNarratedMission) orders.Narration("brief" + std::to_string(mission) + ".wav");
    orders.End();
    goals.Picture(test::kCareerPictureB, kPageLeft, kPageTop + 20)
        .Text(kPageLeft, kPageTop + 10, kPageWidth, kPageHeight, GoalsText(m))
        .End();
    fortress.Text(kPageLeft, kPageTop + 10, kPageWidth, kPageHeight, FortressText(m)).End();
    return {orders.Bytes(), goals.Bytes(), fortress.Bytes()};
}

std::string CareerFortressPageText(int mission) {
    return mission >= 1 && mission <= kCareerMissionCount ? FortressText(CareerMissionOf(mission)) : std::string();
}

std::vector<uint8_t> CareerPagesRecord(int mission) { return test::CareerRecordBytes(CareerPagePrograms(mission)); }

std::vector<uint8_t> CareerTextPage(const std::string& skirmishTitle, const std::string& skirmishText,
                                    const std::vector<std::string>& skirmishGoals) {
    std::vector<std::vector<std::string>> lists;
    lists.push_back({"MISSION GOALS"});
    std::vector<std::string> skirmish = {skirmishTitle, skirmishText, "-", "-"};
    for (const std::string& g : skirmishGoals) skirmish.push_back(g);
    // The set-up shows its description after the goals.
    skirmish.push_back(skirmishText);
    lists.push_back(skirmish);
    for (const CareerMission& m : CareerMissions()) {
        std::vector<std::string> texts = {m.title, m.briefing, "-", "-"};
        for (const CareerGoal& g : m.goals) texts.push_back(CareerGoalWords(g, m));
        lists.push_back(texts);
    }
    return test::StringListPage(lists);
}

}  // namespace velmora::demo
