#include "demo_career_table.h"

#include <algorithm>
#include <set>
#include <sstream>

#include "app/shell.h"
#include "fort/fort_file.h"
#include "game/mission_table.h"

namespace velmora::demo {

namespace {

using G = CareerGoalKind;
using D = CareerDesign;

// Build classes a building goal may ask for: attack units (cannons),
// energy units (generators), defence units (armour).
constexpr int kCareerAttackClass = 1, kCareerEnergyClass = 2, kCareerDefenceClass = 4;

CareerGoal Goal(G kind, int amount = 0, int unitClass = 0) { return CareerGoal{kind, amount, unitClass}; }
CareerEnemy Enemy(D design, int place, int after = 0) { return CareerEnemy{design, place, after}; }

std::vector<CareerMission> BuildCareer() {
    std::vector<CareerMission> rows;
    auto add = [&rows](CareerMission m) {
        m.mission = int(rows.size()) + 1;
        rows.push_back(std::move(m));
    };
    // The queens' valley: the first fights, the drill, two at once.
    add({0, "THE RAIDER",
         "A RAIDER HAS COME INTO THE QUEENS' VALLEY. FIND IT AND SHOOT IT DOWN. SELECT EACH OF YOUR CANNONS IN THE "
         "LIST ON THE RIGHT AND PRESS THE RED JEWEL: THE CANNON THEN LOOKS FOR ENEMY UNITS BY ITSELF.",
         {Goal(G::kDestroyEnemies), Goal(G::kKeepFortress), Goal(G::kWinInTime)},
         {Enemy(D::kRaider, 0)}, false, 5, ""});
    add({0, "ORE FOR THE FORGE",
         "THE FORGE NEEDS ORE. FLY TO THE GOLDEN ORE HILL AHEAD OF YOUR START AND HOVER OVER IT: YOUR GROUND DRILL "
         "WEARS IT DOWN AND THE ORE FALLS ONTO YOUR DECK. A SCOUT COMES LOOKING FOR YOU AFTER A MINUTE.",
         {Goal(G::kGatherOre, 150), Goal(G::kKeepFortress)},
         {Enemy(D::kScout, 0, 60)}, false, 0, ""});
    add({0, "TWO RAIDERS",
         "A RAIDER COMES FOR YOU FROM THE FAR SIDE OF THE VALLEY AT ONCE, A SECOND ONE HALF A MINUTE LATER. GIVE "
         "EVERY CANNON ITS JEWEL AND MEET THEM ONE AT A TIME.",
         {Goal(G::kDestroyEnemies), Goal(G::kKeepFortress)},
         {Enemy(D::kRaider, 0), Enemy(D::kRaider, 1, 30)}, false, 0, "betray.fmv"});
    // The meadows: building, a depot to guard, holding out.
    add({0, "TWO NEW CANNONS",
         "TWO SCOUTS WATCH THE MEADOWS. BUILD TWO MORE CANNONS FIRST: PRESS B, CHOOSE A CANNON IN THE BUILDING LIST "
         "AND CLICK A FREE HEX OF YOUR FORTRESS, TWICE. THEN SHOOT THE SCOUTS DOWN.",
         {Goal(G::kBuildUnits, 4, kCareerAttackClass), Goal(G::kDestroyEnemies)},
         {Enemy(D::kScout, 0), Enemy(D::kScout, 2)}, false, 0, ""});
    add({0, "GUARD THE DEPOT",
         "OUR DEPOT HOVERS BESIDE YOUR START. TWO RAIDERS COME FOR IT. KEEP THEM OFF THE DEPOT AND SHOOT THEM DOWN.",
         {Goal(G::kGuardAlly), Goal(G::kDestroyEnemies), Goal(G::kKeepFortress)},
         {Enemy(D::kRaider, 3), Enemy(D::kRaider, 4)}, true, 0, ""});
    add({0, "HOLD THE MEADOW",
         "RAIDERS COME ONE AFTER ANOTHER. YOU NEED NOT SHOOT THEM ALL: KEEP YOUR FORTRESS FLYING UNTIL THE THREE "
         "MINUTES ARE UP.",
         {Goal(G::kHoldOut), Goal(G::kKeepFortress)},
         {Enemy(D::kRaider, 0), Enemy(D::kRaider, 1, 45), Enemy(D::kScout, 2, 90)}, false, 3, ""});
    add({0, "THE MEADOW RAID",
         "THREE RAIDERS HOLD THE MEADOWS: TWO COME AT ONCE, THE THIRD A LITTLE LATER. SHOOT ALL THREE DOWN WITHIN "
         "SIX MINUTES.",
         {Goal(G::kDestroyEnemies), Goal(G::kKeepFortress), Goal(G::kWinInTime)},
         {Enemy(D::kRaider, 0), Enemy(D::kRaider, 1), Enemy(D::kRaider, 2, 45)}, false, 6, "promo1.fmv"});
    // The sawtooth ridges: hunters, supplies.
    add({0, "SUPPLY RUN",
         "GATHER ORE FROM THE HILL AHEAD AND BUILD A SECOND GENERATOR TO CHARGE YOUR CANNONS. A HUNTER COMES "
         "AFTER A MINUTE AND A HALF. YOUR KEEPER NOW CARRIES A MISSILE BATTERY: SELECT IT AND PRESS SPACE TO FIRE IT.",
         {Goal(G::kGatherOre, 300), Goal(G::kBuildUnits, 2, kCareerEnergyClass), Goal(G::kKeepFortress)},
         {Enemy(D::kHunter, 0, 90)}, false, 0, ""});
    add({0, "THE HUNTERS",
         "TWO HUNTERS CARRY TWO CANNONS EACH. MEET THEM ONE AT A TIME IF YOU CAN.",
         {Goal(G::kDestroyEnemies)},
         {Enemy(D::kHunter, 0), Enemy(D::kHunter, 5, 30)}, false, 0, ""});
    add({0, "STAND BY THE DEPOT",
         "THE DEPOT IS BACK IN THE FIELD. TWO RAIDERS AND A HUNTER COME FOR IT. KEEP IT FLYING.",
         {Goal(G::kGuardAlly), Goal(G::kDestroyEnemies)},
         {Enemy(D::kRaider, 3), Enemy(D::kRaider, 4), Enemy(D::kHunter, 0, 40)}, true, 0, ""});
    add({0, "THE SAWTOOTH PASS",
         "THREE HUNTERS GUARD THE PASS. THEY COME OUT ONE AFTER ANOTHER. CLEAR THE PASS WITHIN SEVEN MINUTES.",
         {Goal(G::kDestroyEnemies), Goal(G::kKeepFortress), Goal(G::kWinInTime)},
         {Enemy(D::kHunter, 0), Enemy(D::kHunter, 1, 40), Enemy(D::kHunter, 2, 100)}, false, 7, ""});
    // The lizard basin: fog, wardens.
    add({0, "IN THE FOG",
         "FOG LIES OVER THE BASIN. A WARDEN AND A HUNTER WAIT IN IT. THEIR CANNONS FIND YOU AS SOON AS YOURS FIND THEM.",
         {Goal(G::kDestroyEnemies), Goal(G::kKeepFortress)},
         {Enemy(D::kWarden, 0), Enemy(D::kHunter, 1)}, false, 0, ""});
    add({0, "BUILD AND GATHER",
         "ARM FOR WHAT COMES: BUILD A FIFTH CANNON AND GATHER ORE FROM THE HILL AHEAD. SCOUTS COME NOW AND THEN.",
         {Goal(G::kBuildUnits, 5, kCareerAttackClass), Goal(G::kGatherOre, 300), Goal(G::kKeepFortress)},
         {Enemy(D::kScout, 0, 30), Enemy(D::kScout, 2, 90)}, false, 0, ""});
    add({0, "HOLD THE BASIN",
         "HUNTERS AND A WARDEN COME OUT OF THE FOG. HOLD THE BASIN FOR THREE MINUTES.",
         {Goal(G::kHoldOut), Goal(G::kKeepFortress)},
         {Enemy(D::kHunter, 0), Enemy(D::kHunter, 1, 40), Enemy(D::kWarden, 2, 100)}, false, 3, ""});
    add({0, "THE WARDENS",
         "TWO WARDENS AND A HUNTER HOLD THE FAR SIDE OF THE BASIN. A WARDEN COMES FIRST, THE HUNTER AFTER A "
         "MINUTE, THE SECOND WARDEN AFTER TWO. SHOOT ALL THREE DOWN.",
         {Goal(G::kDestroyEnemies), Goal(G::kKeepFortress)},
         {Enemy(D::kWarden, 0), Enemy(D::kHunter, 2, 60), Enemy(D::kWarden, 1, 120)}, false, 0, "promo2.fmv"});
    // The mirror lake: the depot again, heavier fighting.
    add({0, "THE MIRROR DEPOT",
         "OUR DEPOT HOVERS BY THE LAKE. A WARDEN AND TWO HUNTERS COME FOR IT. GUARD IT AND SHOOT THEM DOWN.",
         {Goal(G::kGuardAlly), Goal(G::kDestroyEnemies), Goal(G::kKeepFortress)},
         {Enemy(D::kWarden, 3), Enemy(D::kHunter, 4), Enemy(D::kHunter, 0, 45)}, true, 0, ""});
    add({0, "HEAVY GUNS",
         "BUILD A SIXTH CANNON, THEN SHOOT DOWN THE TWO WARDENS BEFORE SEVEN MINUTES ARE UP.",
         {Goal(G::kBuildUnits, 6, kCareerAttackClass), Goal(G::kDestroyEnemies), Goal(G::kWinInTime)},
         {Enemy(D::kWarden, 0), Enemy(D::kWarden, 1, 60)}, false, 7, ""});
    add({0, "ORE UNDER FIRE",
         "THE LAKE SHORE HOLDS ORE. GATHER IT WHILE HUNTERS COME FOR YOU.",
         {Goal(G::kGatherOre, 400), Goal(G::kKeepFortress)},
         {Enemy(D::kHunter, 0, 20), Enemy(D::kHunter, 2, 80)}, false, 0, ""});
    add({0, "BREAK THE LINE",
         "TWO WARDENS AND TWO HUNTERS STAND IN A LINE ACROSS THE LAKE AND COME AT YOU ONE BY ONE. BREAK THE LINE.",
         {Goal(G::kDestroyEnemies), Goal(G::kKeepFortress)},
         {Enemy(D::kWarden, 0), Enemy(D::kHunter, 2, 45), Enemy(D::kWarden, 1, 100), Enemy(D::kHunter, 5, 150)}, false, 0,
         "promo3.fmv"});
    // The lava lake: fog and the battleships.
    add({0, "THE BATTLESHIP",
         "A BATTLESHIP WITH THREE CANNONS AND A MISSILE BATTERY CROSSES THE LAVA LAKE: ITS MISSILES REACH FARTHER "
         "THAN ITS CANNONS. SHOOT IT DOWN.",
         {Goal(G::kDestroyEnemies)},
         {Enemy(D::kBattleship, 0)}, false, 0, ""});
    add({0, "THE LAKE SHORE",
         "RAIDERS AND HUNTERS COME IN WAVES OVER THE LAVA. KEEP YOUR FORTRESS FLYING FOR THREE MINUTES.",
         {Goal(G::kHoldOut)},
         {Enemy(D::kHunter, 0), Enemy(D::kRaider, 1, 30), Enemy(D::kHunter, 2, 90), Enemy(D::kRaider, 5, 150)}, false,
         3, ""});
    add({0, "THE LAST DEPOT",
         "OUR LAST DEPOT HOVERS ON THE SHORE. A BATTLESHIP AND THREE HUNTERS COME FOR IT. GUARD IT.",
         {Goal(G::kGuardAlly), Goal(G::kDestroyEnemies), Goal(G::kKeepFortress)},
         {Enemy(D::kHunter, 3), Enemy(D::kHunter, 4), Enemy(D::kBattleship, 0, 40), Enemy(D::kHunter, 1, 80)}, true, 0,
         ""});
    add({0, "THE FLEET",
         "THE ENEMY FLEET GATHERS ON THE LAVA LAKE: A BATTLESHIP, TWO WARDENS AND TWO HUNTERS, ONE AFTER ANOTHER. "
         "SHOOT THEM ALL DOWN.",
         {Goal(G::kDestroyEnemies)},
         {Enemy(D::kBattleship, 0), Enemy(D::kWarden, 1, 40), Enemy(D::kWarden, 2, 90), Enemy(D::kHunter, 3, 140),
          Enemy(D::kHunter, 4, 180)},
         false, 0, "promo4.fmv"});
    // Twilight: the end.
    add({0, "THE WARLORD",
         "THE WARLORD'S FORTRESS HOVERS IN THE TWILIGHT. TWO WARDENS COME TO ITS AID, ONE AFTER A MINUTE, ONE "
         "LATER. SHOOT ALL THREE DOWN WITHIN EIGHT MINUTES AND THE WAR IS WON.",
         {Goal(G::kDestroyEnemies), Goal(G::kKeepFortress), Goal(G::kWinInTime)},
         {Enemy(D::kWarlord, 0), Enemy(D::kWarden, 1, 60), Enemy(D::kWarden, 2, 150)}, false, 8, "end.fmv"});
    return rows;
}

const char* const kCareerDesignNames[kCareerDesignCount] = {"SCOUT", "RAIDER", "HUNTER", "WARDEN", "BATTLESHIP",
                                                            "WARLORD"};
const char* const kCareerCountWords[] = {"NO", "A", "TWO", "THREE", "FOUR", "FIVE", "SIX"};
const char* const kCareerClassWords[8] = {"", "CANNONS", "GENERATORS", "ENGINES", "ARMOURS", "AIDS", "", ""};

// The first mission of each world offers new kinds of unit; the other
// missions one more kind now and then. By row: the tech level below which
// a career mission's availability (0.11 .. 6.41) builds it. The rows the
// other games' designs carry stand at 0: every game offers them.
struct CareerTechRow {
    int row;
    float techLevel;
};
constexpr CareerTechRow kCareerTechRows[] = {
    {5, 0.15f},  {6, 0.3f},   {7, 1.0f},  {21, 1.2f}, {22, 1.4f}, {23, 2.2f},
    {24, 2.4f},  {26, 3.2f},  {27, 4.0f}, {29, 4.2f}, {28, 5.0f},
};

// The widest word the page and map texts take on one line.
constexpr size_t kCareerLongestWord = 19;

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

std::string Plural(const std::string& name) { return name + "S"; }

}  // namespace

const std::vector<CareerMission>& CareerMissions() {
    static const std::vector<CareerMission> rows = BuildCareer();
    return rows;
}

const CareerMission& CareerMissionOf(int mission) {
    const std::vector<CareerMission>& rows = CareerMissions();
    return rows[size_t(std::clamp(mission, 1, int(rows.size())) - 1)];
}

std::string CareerDesignName(CareerDesign design) { return kCareerDesignNames[int(design)]; }

std::string CareerEnemyWords(const CareerMission& row) {
    // In the order of their first appearance, each design with its count.
    std::vector<std::pair<CareerDesign, int>> counts;
    for (const CareerEnemy& e : row.enemies) {
        auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == e.design; });
        if (it == counts.end()) counts.emplace_back(e.design, 1);
        else ++it->second;
    }
    std::string words;
    for (size_t i = 0; i < counts.size(); ++i) {
        if (i > 0) words += i + 1 == counts.size() ? " AND " : ", ";
        const std::string name = CareerDesignName(counts[i].first);
        const int n = std::min(counts[i].second, 6);
        if (n == 1) words += (name[0] == 'A' || name[0] == 'E' || name[0] == 'I' || name[0] == 'O' || name[0] == 'U' ? "AN " : "A ") + name;
        else words += std::string(kCareerCountWords[n]) + " " + Plural(name);
    }
    return words;
}

std::string CareerGoalWords(const CareerGoal& goal, const CareerMission& row) {
    switch (goal.kind) {
        case G::kDestroyEnemies:
            return row.enemies.size() == 1 ? "DESTROY THE " + CareerDesignName(row.enemies[0].design)
                                           : "DESTROY ALL " + std::to_string(row.enemies.size()) + " ENEMIES";
        case G::kKeepFortress: return "KEEP YOUR FORTRESS";
        case G::kGatherOre: return "GATHER " + std::to_string(goal.amount) + " ORE";
        case G::kBuildUnits:
            return "HAVE " + std::to_string(goal.amount) + " " + kCareerClassWords[goal.unitClass & 7];
        case G::kGuardAlly: return "KEEP THE DEPOT FLYING";
        case G::kWinInTime: return "WIN WITHIN " + std::to_string(row.timeLimitMinutes) + " MINUTES";
        case G::kHoldOut: return "HOLD OUT " + std::to_string(row.timeLimitMinutes) + " MINUTES";
    }
    return "";
}

float CareerUnitAvailability(int mission) {
    MissionTableRow row;
    return GetMissionTableRow(uint16_t(mission), &row) ? row.careerValue : 0.0f;
}

float CareerRowTechLevel(int row) {
    for (const CareerTechRow& t : kCareerTechRows)
        if (t.row == row) return t.techLevel;
    return 0.0f;
}

std::vector<std::string> CareerTableFaults(const std::vector<CareerMission>& rows) {
    std::vector<std::string> faults;
    if (int(rows.size()) != kCareerMissionCount)
        faults.push_back("the career has " + std::to_string(rows.size()) + " rows, not " +
                         std::to_string(kCareerMissionCount));
    std::set<std::pair<int, int>> scripts;
    for (size_t i = 0; i < rows.size(); ++i) {
        const CareerMission& m = rows[i];
        const std::string at = "mission " + std::to_string(m.mission) + ": ";
        auto fault = [&](const std::string& what) { faults.push_back(at + what); };
        if (m.mission != int(i) + 1) fault("numbered out of order");
        MissionTableRow table;
        if (!GetMissionTableRow(uint16_t(m.mission), &table)) {
            fault("no row of the mission table");
            continue;
        }
        if (!scripts.insert({table.world, table.scriptNumber}).second)
            fault("its world and script number are another mission's");
        if (int(m.goals.size()) != std::clamp(table.lastValue, 1, 3))
            fault(std::to_string(m.goals.size()) + " goals where the mission table has " +
                  std::to_string(table.lastValue));
        std::set<G> kinds;
        bool destroy = false, timed = false;
        for (const CareerGoal& g : m.goals) {
            if (!kinds.insert(g.kind).second) fault("a goal kind twice");
            destroy = destroy || g.kind == G::kDestroyEnemies;
            timed = timed || g.kind == G::kWinInTime || g.kind == G::kHoldOut;
            if (g.kind == G::kGatherOre && (g.amount <= 0 || g.amount > 1000))
                fault("an ore goal of " + std::to_string(g.amount) + " (an ore hill gives 1 to 1000)");
            if (g.kind == G::kBuildUnits &&
                (g.amount < 1 || g.amount > 8 ||
                 (g.unitClass != kCareerAttackClass && g.unitClass != kCareerEnergyClass &&
                  g.unitClass != kCareerDefenceClass)))
                fault("a building goal of " + std::to_string(g.amount) + " units of class " +
                      std::to_string(g.unitClass));
            if (g.kind == G::kGuardAlly && !m.ally) fault("a depot to guard and none in the valley");
        }
        if (kinds.count(G::kWinInTime) && kinds.count(G::kHoldOut)) fault("both to win in time and to hold out");
        if (timed != (m.timeLimitMinutes > 0))
            fault(timed ? "a goal of time and no time limit" : "a time limit no goal names");
        if (m.timeLimitMinutes < 0 || m.timeLimitMinutes > 15) fault("a time limit outside 1..15 minutes");
        if (m.ally && !kinds.count(G::kGuardAlly)) fault("a depot no goal asks to guard");
        if (destroy && m.enemies.empty()) fault("nothing to destroy");
        // Only the goals of the player's own deeds win a mission; a mission
        // without one is won by its time.
        const bool deed = destroy || kinds.count(G::kGatherOre) || kinds.count(G::kBuildUnits);
        if (!deed && !kinds.count(G::kHoldOut)) fault("no goal that can be done");
        if (int(m.enemies.size()) > kCareerMostEnemies) fault("more enemies than the valley holds");
        std::set<int> places;
        for (const CareerEnemy& e : m.enemies) {
            if (e.place < 0 || e.place >= kCareerEnemyPlaces) fault("an enemy at no place");
            // Two enemies at one place would start inside each other: a
            // later one may come where an earlier one started.
            if (e.arrivesAfterSeconds == 0 && !places.insert(e.place).second) fault("two enemies at one place");
            if (e.arrivesAfterSeconds < 0 || e.arrivesAfterSeconds > 600) fault("an enemy arriving outside 0..600 s");
            if (m.timeLimitMinutes > 0 && e.arrivesAfterSeconds >= m.timeLimitMinutes * 60)
                fault("an enemy arriving after the time is up");
        }
        // The film: the front end's, after this mission's win.
        std::string expected;
        for (const CareerMovie& c : kCareerMovies)
            if (c.mission == m.mission) expected = c.file;
        if (m.movie != expected)
            fault("the film '" + m.movie + "' where the front end plays '" + expected + "'");
        if (m.title.empty() || m.briefing.empty()) fault("no title or no briefing");
        std::string text = m.title + " " + m.briefing + " " + CareerEnemyWords(m);
        for (const CareerGoal& g : m.goals) text += " " + CareerGoalWords(g, m);
        for (const std::string& w : Words(text))
            if (w.size() > kCareerLongestWord) fault("the word '" + w + "' is longer than a line takes");
        for (const char c : text)
            if (c < ' ' || c > '~') {
                fault(std::string("a character the page font lacks: '") + c + "'");
                break;
            }
    }
    return faults;
}

}  // namespace velmora::demo
