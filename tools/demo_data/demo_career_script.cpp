#include "demo_career_script.h"
#include "demo_arms.h"
#include "demo_career_designs.h"
#include "demo_mission_goals.h"
#include "demo_mission_time.h"
#include "demo_valleys.h"

#include <cmath>
#include <map>
#include <string>

#include "fort/fort.h"
#include "script/script_variables.h"
#include "support/script_writer.h"

namespace velmora::demo {

namespace {

using namespace test;

constexpr float kCareerPi = 3.14159265358979f;

// Statistics: the player's goal fields (each copied to his team), his
// team's goal count, "mission won", the time limit of the time bonus.
constexpr uint16_t kCareerVarGoal = 0x111, kCareerVarTeamGoalCount = 0x125, kCareerVarWon = 0x117,
                   kCareerVarTimeLimit = 0x116;
// The game clock (ms); the current fortress's unit count, units of each
// build class, build queue switch and its units' auto-target setting; the
// world reset.
constexpr uint16_t kCareerVarClock = 0xe0, kCareerVarUnitCount = 0x8a, kCareerVarBuildQueue = 0x87,
                   kCareerVarAutoTarget = 0x84, kCareerVarWorldReset = 0xfe;
constexpr uint16_t kCareerVarFortX = 0x5d, kCareerVarFortZ = 0x5f, kCareerVarFortHeading = 0x5b;
constexpr uint16_t kCareerVarClassCount[8] = {0x8b, 0x8c, 0x8f, 0x90, 0x8d, 0x8e, 0, 0};
// The script's own variables (beside the shared helpers' 0..27): the
// time since the start, a scratch value, the progress last shown of each
// goal, the outcome, the ticks a wait has left, and whether each enemy has
// come.
constexpr uint16_t kCareerElapsed = 30, kCareerScratch = 31, kCareerShown = 33, kCareerOutcome = 37,
                   kCareerTicksLeft = 38, kCareerDown = 45, kCareerUnitsNow = 46, kCareerArrived = 50;
// Fortress references: the current one; the player's, the depot's and
// each enemy's in the script's list.
// The world-object reference the creations take their place from: the
// machine's current object, none (the script sets the place itself).
constexpr uint8_t kCareerNoObject = 0;
constexpr uint8_t kCareerCurrentFort = 1, kCareerPlayerFort = 3, kCareerDepotFort = 4, kCareerFirstEnemy = 5;
// Unit references: the current unit, the first unit of the current
// fortress, the unit after the current one; the current unit's type row.
constexpr uint8_t kCareerCurrentUnit = 0, kCareerFirstUnitOfCurrentFort = 25, kCareerUnitAfterCurrentUnit = 26;
constexpr uint16_t kCareerVarUnitType = 0xd5;
// Text references: the MESSAGE page's; the goals' words; the player's
// fortress file and the file that carries it to the next mission.
constexpr uint8_t kCareerMessageText = 0, kCareerGoalText = 28, kCareerFortFileText = 24,
                  kCareerNextFortFileText = 25;
// Fortress kinds with the player above them: the player's own (player 0),
// an enemy steered by its AI (player 1), the depot that only hovers
// (player 0, the player's side; kind 5: kind 2 would take the player's
// view as the player's own fortress does).
constexpr uint8_t kCareerPlayerKind = 0x00, kCareerEnemyKind = 0x11, kCareerDepotKind = 0x05;
// The enemies' units look for the player's by themselves.
constexpr int8_t kCareerAutoTargetAttack = 2;
constexpr uint8_t kCareerEqual = 0, kCareerDifferent = 1, kCareerAtLeast = 2, kCareerAtMost = 3;
constexpr uint8_t kCareerSubtract = 1;
// What a goal done is worth in the score.
constexpr int8_t kCareerGoalPoints = 100;
// Ticks before the first look (the units come into service), between the
// looks, and the outcome's time on screen: a mission that ended at once
// left the player guessing why.
constexpr int16_t kCareerSettlingTicks = 100, kCareerLookTicks = 10, kCareerOutcomeTicks = 96;
enum CareerOutcome : int8_t { kCareerWon, kCareerFortLost, kCareerDepotLost, kCareerTimeUp };

// A place of the mission's layout as a labelled place, turned as given.
DemoPlace PlaceAt(const CareerSpot& at, float heading, const std::string& label) {
    DemoPlace p;
    p.label = label;
    p.x = at.x;
    p.z = at.z;
    p.heading = heading;
    return p;
}

// An enemy place of the mission, facing the depot or the start.
DemoPlace EnemyPlaceAt(const CareerMission& row, int place, const std::string& label) {
    const CareerSpot& at = row.layout.enemyPlaces[size_t(place)];
    return PlaceAt(at, CareerEnemyHeading(row, at), label);
}

bool HasGoal(const CareerMission& row, CareerGoalKind kind) {
    for (const CareerGoal& g : row.goals)
        if (g.kind == kind) return true;
    return false;
}

// The label of each enemy place used: the first enemy there by its design
// ("RAIDER", a second "RAIDER 2"), after the map's sign for a box left of
// the point.
std::map<int, std::string> EnemyPlaceLabels(const CareerMission& row) {
    std::map<int, std::string> labels;
    std::map<std::string, int> seen;
    for (const CareerEnemy& e : row.enemies) {
        if (labels.count(e.place)) continue;
        const std::string name = CareerDesignName(e.design);
        const int n = ++seen[name];
        labels[e.place] = "$" + name + (n > 1 ? " " + std::to_string(n) : "") + "^";
    }
    return labels;
}

const char* const kCareerStartLabel = "@YOUR START^";
const char* const kCareerStartLabelAbove = "*YOUR START^";
// How far across and down (world units) a start's words below it reach on
// the valley's map.
constexpr float kLabelReachAcross = 700.0f, kLabelReachDown = 500.0f;
const char* const kCareerDepotLabel = "#DEPOT^";
const char* const kCareerOreHillLabel = "*ORE HILL^";

// Waits `ticks` script ticks with `text` on the MESSAGE page all along: the
// machine's current text is cleared at every run, so each run states it
// again.
void SayFor(ScriptAssembler& m, const std::string& label, int16_t ticks, const std::string& text) {
    m.Emit("set_i16", {Var(kCareerTicksLeft), I16(ticks)});
    m.Label(label);
    m.Emit("text_str", {U8(kCareerMessageText), Str(text)});
    m.Emit("yield");
    m.Emit("dec", {Var(kCareerTicksLeft)});
    m.Emit("if_var_i8", {Op(kCareerAtLeast), Var(kCareerTicksLeft), I8(1)});
    m.Emit("jump", {Code(label)});
}

// Puts the fortress just made (the current one) at a place of the
// mission, facing the middle. (The place is also a marker of the mission's
// layer, for the map's label; the script sets the position itself, so
// that the mission plays the same in a valley without its layer.)
void PutAt(ScriptAssembler& m, uint8_t ref, const DemoPlace& place) {
    m.Emit("copy_fort", {Sel(kCareerCurrentFort), Sel(ref)});
    m.Emit("set_f32", {Var(kCareerVarFortX), F32(place.x)}).Emit("set_f32", {Var(kCareerVarFortZ), F32(place.z)});
    m.Emit("set_f32", {Var(kCareerVarFortHeading), F32(place.heading)});
}

// Creates a fortress from a design at a place.
void CreateAt(ScriptAssembler& m, const std::string& design, uint8_t kind, const DemoPlace& place, uint8_t ref) {
    m.Emit("create_str_packed_sel", {Str(design), U8(kind), Sel(kCareerNoObject), Sel(ref)});
    PutAt(m, ref, place);
}

// An enemy brought in: made at its place, fighting with what it brings
// (its build queue off: it rebuilds nothing), its units looking for the
// player's by themselves.
void BringEnemy(ScriptAssembler& m, const CareerMission& row, size_t i, const DemoPlace& place) {
    const uint8_t ref = uint8_t(kCareerFirstEnemy + i);
    CreateAt(m, CareerEnemyDesignFile(row.enemies[i].design), kCareerEnemyKind, place, ref);
    m.Emit("set_i8", {Var(kCareerVarBuildQueue), I8(0)});
    m.Emit("set_i8", {Var(kCareerVarAutoTarget), I8(kCareerAutoTargetAttack)});
    m.Emit("set_i8", {Var(uint16_t(kCareerArrived + i)), I8(1)});
}

// A goal's words with its progress, one text for each step: `steps`
// texts, the progress variable compared with each step's threshold, the
// words written again (and the goal marked not done, which draws the
// goals page anew) when the step changed.
void ShowProgress(ScriptAssembler& m, const std::string& label, int goal, uint16_t progress,
                  const std::vector<std::pair<float, std::string>>& steps) {
    const uint16_t shown = uint16_t(kCareerShown + goal);
    // The step reached: the last whose threshold the progress is at.
    m.Emit("set_i8", {Var(kCareerScratch), I8(0)});
    for (size_t s = 1; s < steps.size(); ++s) {
        m.Emit("if_var_f32", {Op(kCareerAtLeast), Var(progress), F32(steps[s].first)});
        m.Emit("set_i8", {Var(kCareerScratch), I8(int8_t(s))});
    }
    const std::string same = label + "_same";
    m.Emit("if_var_var", {Op(kCareerEqual), Var(kCareerScratch), Var(shown)});
    m.Emit("jump", {Code(same)});
    m.Emit("set_var", {Var(shown), Var(kCareerScratch)});
    for (size_t s = 0; s < steps.size(); ++s) {
        const std::string next = label + "_not" + std::to_string(s);
        m.Emit("if_var_i8", {Op(kCareerDifferent), Var(kCareerScratch), I8(int8_t(s))});
        m.Emit("jump", {Code(next)});
        m.Emit("text_str", {U8(uint8_t(kCareerGoalText + goal)), Str(steps[s].second)});
        m.Label(next);
    }
    m.Emit("set_i8", {Var(uint16_t(kCareerVarGoal + goal)), I8(0)});
    m.Label(same);
}

// Marks a goal done once its condition (the jump to `notYet` skipped)
// holds: its flag, its field (which draws the goals page anew).
void MarkDone(ScriptAssembler& m, int goal, const std::string& label) {
    const uint16_t done = uint16_t(kCareerGoalDone + goal);
    m.Emit("if_nonzero", {Var(done)});
    m.Emit("jump", {Code(label)});
    m.Emit("set_i8", {Var(done), I8(1)});
    m.Emit("set_i8", {Var(uint16_t(kCareerVarGoal + goal)), I8(kCareerGoalPoints)});
    m.Label(label);
}

}  // namespace

DemoPlace CareerOreHill(const CareerMission& row) {
    const DemoValley& valley = DemoValleyOf(CareerWorld(row.mission));
    const DemoDepositPlace* hill = nullptr;
    float nearest = 1e9f;
    for (const DemoDepositPlace& d : valley.deposits) {
        if (d.resource != DemoResource::kOre) continue;
        // The layout's own hill first, else the nearest to the start.
        const float distance =
            d.label == row.layout.oreHill ? -1.0f : std::hypot(d.x - row.layout.start.x, d.z - row.layout.start.z);
        if (distance < nearest) nearest = distance, hill = &d;
    }
    DemoPlace p;
    p.label = kCareerOreHillLabel;
    if (hill) p.x = hill->x, p.z = hill->z;
    return p;
}

DemoPlace CareerOreHill() { return CareerOreHill(CareerMissionOf(1)); }

DemoPlace CareerStartPlace(const CareerMission& row) {
    // The start's words go below it on the map, or above it when another
    // place of the mission lies just below it (an ore hill straight ahead
    // of a start facing south): a label does not cover another's point.
    const CareerLayout& l = row.layout;
    std::vector<CareerSpot> others = l.enemyPlaces;
    if (row.ally) others.push_back(l.depot);
    if (HasGoal(row, CareerGoalKind::kGatherOre)) {
        const DemoPlace hill = CareerOreHill(row);
        others.push_back({hill.x, hill.z});
    }
    bool below = false;
    for (const CareerSpot& o : others)
        below = below || (std::fabs(o.x - l.start.x) < kLabelReachAcross && l.start.z - o.z > 0.0f &&
                          l.start.z - o.z < kLabelReachDown);
    return PlaceAt(l.start, CareerStartHeading(row), below ? kCareerStartLabelAbove : kCareerStartLabel);
}

std::vector<DemoPlace> CareerPlaces(const CareerMission& row) {
    std::vector<DemoPlace> places = {CareerStartPlace(row)};
    if (row.ally) places.push_back(PlaceAt(row.layout.depot, CareerStartHeading(row), kCareerDepotLabel));
    for (const auto& [place, label] : EnemyPlaceLabels(row)) places.push_back(EnemyPlaceAt(row, place, label));
    if (HasGoal(row, CareerGoalKind::kGatherOre)) places.push_back(CareerOreHill(row));
    return places;
}

std::string CareerMessageWords(const CareerMission& row) {
    std::string words = row.title + ":";
    for (size_t g = 0; g < row.goals.size(); ++g)
        words += std::string(g == 0 ? " " : ", ") + CareerGoalWords(row.goals[g], row);
    return words + ".";
}

std::vector<uint8_t> CareerMissionScript(const CareerMission& row) {
    ScriptAssembler m;
    const std::map<int, std::string> enemyPlaces = EnemyPlaceLabels(row);
    const std::string message = CareerMessageWords(row);
    const float limitMs = float(row.timeLimitMinutes) * 60000.0f;
    const bool holdOut = HasGoal(row, CareerGoalKind::kHoldOut);
    const std::vector<DemoPlace> places = CareerPlaces(row);
    const DemoPlace& start = places[0];

    m.Label("setup").Emit("yield");

    // The start: the goals, the time limit, the fortresses.
    m.Label("start");
    NoteMissionStart(m);
    NotePlayersTeam(m);
    m.Emit("set_i8", {Var(kCareerVarTeamGoalCount), I8(int8_t(row.goals.size()))});
    for (size_t g = 0; g < row.goals.size(); ++g) {
        m.Emit("text_str", {U8(uint8_t(kCareerGoalText + g)), Str(CareerGoalWords(row.goals[g], row))});
        m.Emit("set_i8", {Var(uint16_t(kCareerGoalDone + g)), I8(0)});
        m.Emit("set_i8", {Var(uint16_t(kCareerShown + g)), I8(0)});
        // Keeping the fortress and the depot is done as long as they fly.
        const CareerGoalKind k = row.goals[g].kind;
        if (k == CareerGoalKind::kKeepFortress || k == CareerGoalKind::kGuardAlly)
            m.Emit("set_i8", {Var(uint16_t(kCareerVarGoal + g)), I8(kCareerGoalPoints)});
    }
    if (row.timeLimitMinutes > 0) m.Emit("set_f32", {Var(kCareerVarTimeLimit), F32(limitMs)});
    m.Emit("text_str", {U8(kCareerMessageText), Str(message)});
    // The player's fortress: the one carried from the mission before; when
    // none is (its file is missing: a mission chosen by number, or the
    // first), or the carried design did not pass the design check (which
    // leaves a command unit alone), the mission's own design. A fortress
    // whose file could not be read has no units: the valley is cleared of
    // it first.
    if (row.mission > 1) {
        if (row.mission == kCareerBatteryMission) {
            // The mission that brings the missile battery: the carried
            // fortress is fitted with one when it lacks it (the forge's
            // design, the battery on a free place beside its units).
            m.Emit("create_text_packed_sel_str", {U8(kCareerFortFileText), U8(kCareerPlayerKind), Sel(kCareerNoObject),
                                                  Sel(kCareerPlayerFort),
                                                  Str(kOrdersDesignMark + CareerForgeDesignFile(row.mission))});
        } else {
            m.Emit("create_text_packed_sel",
                   {U8(kCareerFortFileText), U8(kCareerPlayerKind), Sel(kCareerNoObject), Sel(kCareerPlayerFort)});
        }
        PutAt(m, kCareerPlayerFort, start);
        m.Emit("set_i8", {Var(kCareerCarriedIn), I8(1)});
        if (row.mission == kCareerBatteryMission) {
            // One the design check left without a battery (no place for
            // it, or more than its budget holds) gives way to the
            // mission's own, which carries one.
            m.Emit("if_var_i8", {Op(kCareerAtMost), Var(kCareerVarUnitCount), I8(1)});
            m.Emit("jump", {Code("carried_unfit")});
            m.Emit("copy_unit", {Sel(kCareerCurrentUnit), Sel(kCareerFirstUnitOfCurrentFort)});
            m.Label("battery_look");
            m.Emit("if_unit_null", {Sel(kCareerCurrentUnit)});
            m.Emit("jump", {Code("carried_unfit")});
            m.Emit("if_var_i8", {Op(kCareerEqual), Var(kCareerVarUnitType), I8(int8_t(kDemoMissileRow))});
            m.Emit("jump", {Code("player_in")});
            m.Emit("copy_unit", {Sel(kCareerCurrentUnit), Sel(kCareerUnitAfterCurrentUnit)});
            m.Emit("jump", {Code("battery_look")});
        } else {
            m.Emit("if_var_i8", {Op(kCareerAtLeast), Var(kCareerVarUnitCount), I8(2)});
            m.Emit("jump", {Code("player_in")});
        }
        m.Label("carried_unfit");
        m.Emit("set_i8", {Var(kCareerCarriedIn), I8(0)});
        m.Emit("set_i8", {Var(kCareerVarWorldReset), I8(1)});
    }
    CreateAt(m, CareerPlayerDesignFile(row.mission), kCareerPlayerKind, start, kCareerPlayerFort);
    m.Label("player_in");
    // The title and the goals over the view, once the player's fortress is
    // settled: the world reset that makes way for the mission's own fortress
    // clears the message lines, so lines printed before it would never show.
    m.Emit("print_str", {Str(row.title)});
    for (const CareerGoal& g : row.goals) m.Emit("print_str", {Str("GOAL: " + CareerGoalWords(g, row))});
    if (row.ally) {
        // The depot's cannon looks for the raiders' units by itself.
        CreateAt(m, kCareerDepotDesignFile, kCareerDepotKind, places[1], kCareerDepotFort);
        m.Emit("set_i8", {Var(kCareerVarAutoTarget), I8(kCareerAutoTargetAttack)});
    }
    for (size_t i = 0; i < row.enemies.size(); ++i) {
        m.Emit("set_i8", {Var(uint16_t(kCareerArrived + i)), I8(0)});
        if (row.enemies[i].arrivesAfterSeconds == 0)
            BringEnemy(m, row, i, EnemyPlaceAt(row, row.enemies[i].place, enemyPlaces.at(row.enemies[i].place)));
    }
    m.Emit("yield");

    // Every few ticks, after the first ones.
    m.Label("first_tick");
    SayFor(m, "settling", kCareerSettlingTicks, message);
    m.Label("tick");
    m.Emit("set_var", {Var(kCareerElapsed), Var(kCareerVarClock)});
    m.Emit("arith_var", {Op(kCareerSubtract), Id(uint8_t(kCareerElapsed)), Var(kMissionStartVariable)});
    // The enemies due.
    for (size_t i = 0; i < row.enemies.size(); ++i) {
        const CareerEnemy& e = row.enemies[i];
        if (e.arrivesAfterSeconds == 0) continue;
        const std::string skip = "not_due" + std::to_string(i);
        m.Emit("if_nonzero", {Var(uint16_t(kCareerArrived + i))});
        m.Emit("jump", {Code(skip)});
        m.Emit("if_var_f32", {Op(kCareerAtMost), Var(kCareerElapsed), F32(float(e.arrivesAfterSeconds) * 1000.0f)});
        m.Emit("jump", {Code(skip)});
        BringEnemy(m, row, i, EnemyPlaceAt(row, e.place, enemyPlaces.at(e.place)));
        m.Emit("print_str", {Str("A " + CareerDesignName(e.design) + " COMES")});
        m.Label(skip);
    }
    // The fortresses flying.
    CountFortresses(m, false, "career");
    // The goals.
    for (size_t gi = 0; gi < row.goals.size(); ++gi) {
        const CareerGoal& g = row.goals[gi];
        const int goal = int(gi);
        const std::string label = "goal" + std::to_string(gi);
        const std::string words = CareerGoalWords(g, row);
        switch (g.kind) {
            case CareerGoalKind::kDestroyEnemies: {
                // Down: those that came less those flying.
                m.Emit("set_i8", {Var(kCareerScratch), I8(0)});
                for (size_t i = 0; i < row.enemies.size(); ++i)
                    m.Emit("arith_var", {Op(0), Id(uint8_t(kCareerScratch)), Var(uint16_t(kCareerArrived + i))});
                m.Emit("arith_var", {Op(kCareerSubtract), Id(uint8_t(kCareerScratch)), Var(kOtherFortCount)});
                m.Emit("set_var", {Var(kCareerDown), Var(kCareerScratch)});
                if (row.enemies.size() > 1) {
                    std::vector<std::pair<float, std::string>> steps;
                    for (size_t d = 0; d < row.enemies.size(); ++d)
                        steps.push_back({float(d), words + ": " + std::to_string(d) + " DOWN"});
                    ShowProgress(m, label, goal, kCareerDown, steps);
                }
                m.Emit("if_var_i8", {Op(kCareerAtMost), Var(kCareerDown),
                                     I8(int8_t(row.enemies.size() - 1))});
                m.Emit("jump", {Code(label + "_open")});
                m.Emit("text_str", {U8(uint8_t(kCareerGoalText + goal)), Str(words)});
                MarkDone(m, goal, label + "_open");
                break;
            }
            case CareerGoalKind::kGatherOre: {
                std::vector<std::pair<float, std::string>> steps = {{0.0f, words}};
                for (int q = 1; q <= 3; ++q) {
                    const int so = g.amount * q / 4;
                    steps.push_back({float(so), words + ": " + std::to_string(so) + " SO FAR"});
                }
                ShowProgress(m, label, goal, kGatheredOreVariable, steps);
                m.Emit("if_var_f32", {Op(kCareerAtMost), Var(kGatheredOreVariable), F32(float(g.amount) - 0.5f)});
                m.Emit("jump", {Code(label + "_open")});
                m.Emit("text_str", {U8(uint8_t(kCareerGoalText + goal)), Str(words)});
                MarkDone(m, goal, label + "_open");
                break;
            }
            case CareerGoalKind::kBuildUnits: {
                m.Emit("copy_fort", {Sel(kCareerCurrentFort), Sel(kCareerPlayerFort)});
                const uint16_t count = kCareerVarClassCount[g.unitClass & 7];
                std::vector<std::pair<float, std::string>> steps;
                for (int n = 0; n < g.amount; ++n)
                    steps.push_back({float(n), words + ": " + std::to_string(n) + " SO FAR"});
                // Read once, into the script's own variable (a lost
                // fortress reads 0).
                m.Emit("set_var", {Var(kCareerUnitsNow), Var(count)});
                ShowProgress(m, label, goal, kCareerUnitsNow, steps);
                m.Emit("if_var_i8", {Op(kCareerAtMost), Var(kCareerUnitsNow), I8(int8_t(g.amount - 1))});
                m.Emit("jump", {Code(label + "_open")});
                m.Emit("text_str", {U8(uint8_t(kCareerGoalText + goal)), Str(words)});
                MarkDone(m, goal, label + "_open");
                break;
            }
            case CareerGoalKind::kHoldOut:
                m.Emit("if_var_f32", {Op(kCareerAtMost), Var(kCareerElapsed), F32(limitMs - 1.0f)});
                m.Emit("jump", {Code(label + "_open")});
                MarkDone(m, goal, label + "_open");
                break;
            case CareerGoalKind::kKeepFortress:
            case CareerGoalKind::kGuardAlly:
            case CareerGoalKind::kWinInTime:
                break;
        }
    }
    // The outcome: the player's fortress lost, the depot lost, every goal
    // done, the time up; else the next look.
    m.Emit("if_fort_null", {Sel(kCareerPlayerFort)});
    m.Emit("jump", {Code("fortress_lost")});
    if (row.ally) {
        m.Emit("if_fort_null", {Sel(kCareerDepotFort)});
        m.Emit("jump", {Code("depot_lost")});
    }
    for (size_t gi = 0; gi < row.goals.size(); ++gi) {
        const CareerGoalKind k = row.goals[gi].kind;
        if (k == CareerGoalKind::kKeepFortress || k == CareerGoalKind::kGuardAlly || k == CareerGoalKind::kWinInTime)
            continue;
        m.Emit("if_zero", {Var(uint16_t(kCareerGoalDone + gi))});
        m.Emit("jump", {Code("not_won")});
    }
    m.Emit("jump", {Code("won")});
    m.Label("not_won");
    if (row.timeLimitMinutes > 0 && !holdOut) {
        m.Emit("if_var_f32", {Op(kCareerAtLeast), Var(kCareerElapsed), F32(limitMs)});
        m.Emit("jump", {Code("time_up")});
    }
    SayFor(m, "look", kCareerLookTicks, message);
    m.Emit("jump", {Code("tick")});

    // The ends.
    const char* const outcomeLabels[4] = {"won", "fortress_lost", "depot_lost", "time_up"};
    const char* const outcomeWords[4] = {kCareerWonWords, kCareerFortressLostWords, kCareerDepotLostWords,
                                         kCareerTimeUpWords};
    for (int8_t o = 0; o < 4; ++o) {
        m.Label(outcomeLabels[o]);
        m.Emit("set_i8", {Var(kCareerOutcome), I8(o)});
        m.Emit("print_str", {Str(outcomeWords[o])});
        m.Emit("jump", {Code("over")});
    }
    m.Label("over");
    BookMissionTime(m);
    // The goals scored: all of them for a won mission; else those done,
    // the fortress and the depot as they are.
    m.Emit("if_var_i8", {Op(kCareerDifferent), Var(kCareerOutcome), I8(kCareerWon)});
    m.Emit("jump", {Code("not_all")});
    for (size_t g = 0; g < row.goals.size(); ++g)
        m.Emit("set_i8", {Var(uint16_t(kCareerVarGoal + g)), I8(kCareerGoalPoints)});
    m.Emit("set_i8", {Var(kCareerVarWon), I8(1)});
    // The fortress goes on to the next mission (a mission outside the
    // career names no file for it).
    m.Emit("if_text_set", {U8(kCareerNextFortFileText)});
    m.Emit("save_fort_text", {U8(kCareerNextFortFileText), Sel(kCareerPlayerFort)});
    m.Emit("jump", {Code("scored")});
    m.Label("not_all");
    for (size_t g = 0; g < row.goals.size(); ++g) {
        const CareerGoalKind k = row.goals[g].kind;
        const uint16_t field = uint16_t(kCareerVarGoal + g);
        if (k == CareerGoalKind::kWinInTime || k == CareerGoalKind::kHoldOut) {
            m.Emit("set_i8", {Var(field), I8(0)});
        } else if (k == CareerGoalKind::kKeepFortress || k == CareerGoalKind::kGuardAlly) {
            m.Emit("if_fort_null", {Sel(k == CareerGoalKind::kKeepFortress ? kCareerPlayerFort : kCareerDepotFort)});
            m.Emit("set_i8", {Var(field), I8(0)});
        }
    }
    m.Label("scored");
    for (int8_t o = 0; o < 4; ++o) {
        const std::string say = std::string("say_") + outcomeLabels[o];
        m.Emit("if_var_i8", {Op(kCareerEqual), Var(kCareerOutcome), I8(o)});
        m.Emit("jump", {Code(say)});
    }
    for (int8_t o = 0; o < 4; ++o) {
        m.Label(std::string("say_") + outcomeLabels[o]);
        SayFor(m, std::string("shown_") + outcomeLabels[o], kCareerOutcomeTicks, outcomeWords[o]);
        m.Emit("end");
    }
    m.Entry(0, "setup").Entry(1, "start").Entry(2, "first_tick");
    return m.Bytes();
}

}  // namespace velmora::demo
