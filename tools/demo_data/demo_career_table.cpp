#include "demo_career_table.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

#include "demo_arms.h"
#include "demo_career_designs.h"
#include "demo_skirmish.h"
#include "demo_valleys.h"
#include "demo_view_tuning.h"

#include "app/shell.h"
#include "fort/fort_file.h"
#include "game/mission_table.h"
#include "scene/scene_defaults.h"

namespace velmora::demo {

namespace {

using G = CareerGoalKind;
using D = CareerDesign;

// Build classes a building goal may ask for: attack units (cannons),
// energy units (generators), defence units (armour).
constexpr int kCareerAttackClass = 1, kCareerEnergyClass = 2, kCareerDefenceClass = 4;

CareerGoal Goal(G kind, int amount = 0, int unitClass = 0) { return CareerGoal{kind, amount, unitClass}; }
CareerEnemy Enemy(D design, int place, int after = 0) { return CareerEnemy{design, place, after}; }

// Where a mission's things are (see CareerLayout).
CareerLayout Layout(CareerSpot start, std::vector<CareerSpot> enemies, CareerSpot depot = {}, std::string oreHill = "") {
    return CareerLayout{start, std::move(enemies), depot, std::move(oreHill)};
}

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
         {Enemy(D::kRaider, 0)}, false, 5, "",
         Layout({0, 1000}, {{0, -1500}})});
    add({0, "ORE FOR THE FORGE",
         "THE FORGE NEEDS ORE. FLY TO THE GOLDEN ORE HILL AHEAD OF YOUR START AND HOVER OVER IT: YOUR GROUND DRILL "
         "WEARS IT DOWN AND THE ORE FALLS ONTO YOUR DECK. A SCOUT COMES LOOKING FOR YOU AFTER A MINUTE.",
         {Goal(G::kGatherOre, 150), Goal(G::kKeepFortress)},
         {Enemy(D::kScout, 0, 60)}, false, 0, "",
         Layout({-1100, -150}, {{1300, 1200}}, {}, "ORE2")});
    add({0, "TWO RAIDERS",
         "A RAIDER COMES FOR YOU FROM THE FAR SIDE OF THE VALLEY AT ONCE, A SECOND ONE HALF A MINUTE LATER. GIVE "
         "EVERY CANNON ITS JEWEL AND MEET THEM ONE AT A TIME.",
         {Goal(G::kDestroyEnemies), Goal(G::kKeepFortress)},
         {Enemy(D::kRaider, 0), Enemy(D::kRaider, 1, 30)}, false, 0, "betray.fmv",
         Layout({1500, -1300}, {{-1300, 1300}, {300, 1500}})});
    // The meadows: building, a depot to guard, holding out.
    add({0, "TWO NEW CANNONS",
         "TWO SCOUTS WATCH THE MEADOWS. BUILD TWO MORE CANNONS FIRST: PRESS B, CHOOSE A CANNON IN THE BUILDING LIST "
         "AND CLICK A FREE HEX OF YOUR FORTRESS, TWICE. THEN SHOOT THE SCOUTS DOWN.",
         {Goal(G::kBuildUnits, 4, kCareerAttackClass), Goal(G::kDestroyEnemies)},
         {Enemy(D::kScout, 0), Enemy(D::kScout, 1)}, false, 0, "",
         Layout({-1700, -1200}, {{1500, 1300}, {1900, -350}})});
    add({0, "GUARD THE DEPOT",
         "OUR DEPOT HOVERS BESIDE YOUR START. TWO RAIDERS COME FOR IT FROM THE NORTH-WEST AND THE NORTH-EAST. WATCH "
         "FOR THEM ON YOUR RADAR. HOLD YOUR FORTRESS ON THE NORTH SIDE OF THE DEPOT, NO FARTHER FROM IT THAN YOU "
         "START: THERE THE RAIDERS MEET YOUR CANNONS FIRST. SHOOT THEM DOWN.",
         {Goal(G::kGuardAlly), Goal(G::kDestroyEnemies), Goal(G::kKeepFortress)},
         {Enemy(D::kRaider, 0), Enemy(D::kRaider, 1)}, true, 0, "",
         Layout({340, -1170}, {{-1500, 1150}, {1600, 1100}}, {350, -1300})});
    add({0, "HOLD THE MEADOW",
         "RAIDERS COME ONE AFTER ANOTHER. YOU NEED NOT SHOOT THEM ALL: KEEP YOUR FORTRESS FLYING UNTIL THE THREE "
         "MINUTES ARE UP.",
         {Goal(G::kHoldOut), Goal(G::kKeepFortress)},
         {Enemy(D::kRaider, 0), Enemy(D::kRaider, 1, 45), Enemy(D::kScout, 2, 90)}, false, 3, "",
         Layout({1800, 1200}, {{-1700, -1200}, {-1900, 500}, {600, -1500}})});
    add({0, "THE MEADOW RAID",
         "THREE RAIDERS HOLD THE MEADOWS: TWO COME AT ONCE, THE THIRD A LITTLE LATER. SHOOT ALL THREE DOWN WITHIN "
         "SIX MINUTES.",
         {Goal(G::kDestroyEnemies), Goal(G::kKeepFortress), Goal(G::kWinInTime)},
         {Enemy(D::kRaider, 0), Enemy(D::kRaider, 1), Enemy(D::kRaider, 2, 45)}, false, 6, "promo1.fmv",
         Layout({-900, -1400}, {{-1600, 1200}, {1500, 1300}, {2100, -150}})});
    // The sawtooth ridges: hunters, supplies, the pass.
    add({0, "SUPPLY RUN",
         "GATHER ORE FROM THE HILL AHEAD AND BUILD A SECOND GENERATOR TO CHARGE YOUR CANNONS. A HUNTER COMES "
         "AFTER A MINUTE AND A HALF. YOUR KEEPER NOW CARRIES A MISSILE BATTERY: SELECT IT AND PRESS SPACE TO FIRE IT.",
         {Goal(G::kGatherOre, 300), Goal(G::kBuildUnits, 2, kCareerEnergyClass), Goal(G::kKeepFortress)},
         {Enemy(D::kHunter, 0, 90)}, false, 0, "",
         Layout({-1400, -700}, {{900, -1250}}, {}, "ORE1")});
    add({0, "THE HUNTERS",
         "TWO HUNTERS CARRY TWO CANNONS EACH. THE SECOND COMES A MINUTE AFTER THE FIRST: MEET THEM ONE AT A TIME.",
         {Goal(G::kDestroyEnemies)},
         {Enemy(D::kHunter, 0), Enemy(D::kHunter, 1, 60)}, false, 0, "",
         Layout({1800, -650}, {{-2100, -700}, {-900, -1450}})});
    add({0, "STAND BY THE DEPOT",
         "THE DEPOT IS BACK IN THE FIELD. TWO RAIDERS COME FOR IT FROM THE NORTH-WEST AND THE NORTH-EAST, A HUNTER "
         "LATER FROM THE NORTH THROUGH THE PASS. WATCH FOR THEM ON YOUR RADAR. STAND ON THE NORTH SIDE OF THE DEPOT, "
         "NO FARTHER FROM IT THAN YOU START, AND KEEP IT FLYING.",
         {Goal(G::kGuardAlly), Goal(G::kDestroyEnemies)},
         {Enemy(D::kRaider, 0), Enemy(D::kRaider, 1), Enemy(D::kHunter, 2, 40)}, true, 0, "",
         Layout({190, -1120}, {{-1300, -100}, {1800, 0}, {0, 1450}}, {200, -1250})});
    add({0, "THE SAWTOOTH PASS",
         "THREE HUNTERS GUARD THE PASS. THEY COME OUT ONE AFTER ANOTHER. CLEAR THE PASS WITHIN SEVEN MINUTES.",
         {Goal(G::kDestroyEnemies), Goal(G::kKeepFortress), Goal(G::kWinInTime)},
         {Enemy(D::kHunter, 0), Enemy(D::kHunter, 1, 40), Enemy(D::kHunter, 2, 100)}, false, 7, "",
         Layout({-200, -1450}, {{0, 1000}, {-250, 1300}, {300, 1550}})});
    // The lizard basin: fog, wardens.
    add({0, "IN THE FOG",
         "FOG LIES OVER THE BASIN. A WARDEN AND A HUNTER WAIT IN IT. THEIR CANNONS FIND YOU AS SOON AS YOURS FIND THEM.",
         {Goal(G::kDestroyEnemies), Goal(G::kKeepFortress)},
         {Enemy(D::kWarden, 0), Enemy(D::kHunter, 1)}, false, 0, "",
         Layout({-1450, -1050}, {{1450, 850}, {1650, -450}})});
    add({0, "BUILD AND GATHER",
         "ARM FOR WHAT COMES: BUILD A FIFTH CANNON, FOR SIX WEAPONS WITH YOUR MISSILE BATTERY, AND GATHER ORE FROM "
         "THE HILL AHEAD. SCOUTS COME NOW AND THEN.",
         {Goal(G::kBuildUnits, 6, kCareerAttackClass), Goal(G::kGatherOre, 300), Goal(G::kKeepFortress)},
         {Enemy(D::kScout, 0, 30), Enemy(D::kScout, 1, 90)}, false, 0, "",
         Layout({900, -350}, {{-1600, 1000}, {-1800, -600}}, {}, "ORE2")});
    add({0, "HOLD THE BASIN",
         "HUNTERS AND A WARDEN COME OUT OF THE FOG. HOLD THE BASIN FOR THREE MINUTES.",
         {Goal(G::kHoldOut), Goal(G::kKeepFortress)},
         {Enemy(D::kHunter, 0), Enemy(D::kHunter, 1, 40), Enemy(D::kWarden, 2, 100)}, false, 3, "",
         Layout({0, -1300}, {{-1500, 1050}, {1500, 1100}, {100, 1350}})});
    add({0, "THE WARDENS",
         "TWO WARDENS AND A HUNTER HOLD THE FAR SIDE OF THE BASIN. A WARDEN COMES FIRST, THE HUNTER AFTER A "
         "MINUTE, THE SECOND WARDEN AFTER TWO. SHOOT ALL THREE DOWN.",
         {Goal(G::kDestroyEnemies), Goal(G::kKeepFortress)},
         {Enemy(D::kWarden, 0), Enemy(D::kHunter, 1, 60), Enemy(D::kWarden, 2, 120)}, false, 0, "promo2.fmv",
         Layout({-700, -1250}, {{1600, 950}, {1800, -350}, {600, 1400}})});
    // The mirror lake: the depot again, heavier fighting.
    add({0, "THE MIRROR DEPOT",
         "OUR DEPOT HOVERS BY THE LAKE. A WARDEN AND A HUNTER COME FOR IT AT ONCE FROM THE NORTH-WEST AND THE "
         "NORTH-EAST, A SECOND HUNTER LATER FROM THE NORTH. WATCH FOR THEM ON YOUR RADAR. HOLD YOUR FORTRESS ON THE "
         "NORTH SIDE OF THE DEPOT, NO FARTHER FROM IT THAN YOU START, AND SHOOT THEM DOWN.",
         {Goal(G::kGuardAlly), Goal(G::kDestroyEnemies), Goal(G::kKeepFortress)},
         {Enemy(D::kWarden, 0), Enemy(D::kHunter, 1), Enemy(D::kHunter, 2, 100)}, true, 0, "",
         Layout({0, -920}, {{-1600, 1150}, {1650, 1100}, {0, 1500}}, {0, -1050})});
    add({0, "HEAVY GUNS",
         "BUILD A SIXTH CANNON, FOR SEVEN WEAPONS WITH YOUR MISSILE BATTERY, THEN SHOOT DOWN THE TWO WARDENS BEFORE "
         "SEVEN MINUTES ARE UP.",
         {Goal(G::kBuildUnits, 7, kCareerAttackClass), Goal(G::kDestroyEnemies), Goal(G::kWinInTime)},
         {Enemy(D::kWarden, 0), Enemy(D::kWarden, 1, 60)}, false, 7, "",
         Layout({1550, -1100}, {{-1600, 1200}, {1000, 1500}})});
    add({0, "ORE UNDER FIRE",
         "THE LAKE SHORE HOLDS ORE. GATHER IT WHILE HUNTERS COME FOR YOU.",
         {Goal(G::kGatherOre, 400), Goal(G::kKeepFortress)},
         {Enemy(D::kHunter, 0, 20), Enemy(D::kHunter, 1, 80)}, false, 0, "",
         Layout({-1100, -300}, {{1600, 1150}, {1800, -900}}, {}, "ORE1")});
    add({0, "BREAK THE LINE",
         "TWO WARDENS AND TWO HUNTERS STAND IN A LINE ACROSS THE LAKE AND COME AT YOU ONE BY ONE. BREAK THE LINE.",
         {Goal(G::kDestroyEnemies), Goal(G::kKeepFortress)},
         {Enemy(D::kWarden, 0), Enemy(D::kHunter, 1, 45), Enemy(D::kWarden, 2, 100), Enemy(D::kHunter, 3, 150)}, false, 0,
         "promo3.fmv",
         Layout({400, -1550}, {{-1800, 950}, {-700, 1350}, {700, 1350}, {1800, 950}})});
    // The lava lake: fog and the battleships.
    add({0, "THE BATTLESHIP",
         "A BATTLESHIP WITH THREE CANNONS AND A MISSILE BATTERY CROSSES THE LAVA LAKE: ITS MISSILES REACH FARTHER "
         "THAN ITS CANNONS. SHOOT IT DOWN.",
         {Goal(G::kDestroyEnemies)},
         {Enemy(D::kBattleship, 0)}, false, 0, "",
         Layout({0, -1500}, {{300, 1500}})});
    add({0, "THE LAKE SHORE",
         "RAIDERS AND HUNTERS COME IN WAVES OVER THE LAVA. KEEP YOUR FORTRESS FLYING FOR THREE MINUTES.",
         {Goal(G::kHoldOut)},
         {Enemy(D::kHunter, 0), Enemy(D::kRaider, 1, 30), Enemy(D::kHunter, 2, 90), Enemy(D::kRaider, 3, 150)}, false,
         3, "",
         Layout({-1300, -1050}, {{1600, 1100}, {1900, 300}, {500, 1550}, {-700, 1550}})});
    add({0, "THE LAST DEPOT",
         "OUR LAST DEPOT HOVERS ON THE SHORE. THREE HUNTERS AND A WARDEN COME FOR IT ONE AFTER ANOTHER, FROM "
         "THE NORTH-WEST, THE NORTH-EAST AND THE NORTH. WATCH FOR THEM ON YOUR RADAR. HOLD YOUR FORTRESS ON THE NORTH "
         "SIDE OF THE DEPOT, NO FARTHER FROM IT THAN YOU START, AND GUARD IT.",
         {Goal(G::kGuardAlly), Goal(G::kDestroyEnemies), Goal(G::kKeepFortress)},
         {Enemy(D::kHunter, 0), Enemy(D::kHunter, 1, 45), Enemy(D::kWarden, 2, 110), Enemy(D::kHunter, 3, 180)}, true, 0,
         "",
         Layout({40, -1025}, {{-1600, 1150}, {1650, 1150}, {0, 1550}, {700, 1000}}, {0, -1150})});
    add({0, "THE FLEET",
         "THE ENEMY FLEET GATHERS ON THE LAVA LAKE: A BATTLESHIP, TWO WARDENS AND TWO HUNTERS, ONE AFTER ANOTHER. "
         "SHOOT THEM ALL DOWN.",
         {Goal(G::kDestroyEnemies)},
         {Enemy(D::kBattleship, 0), Enemy(D::kWarden, 1, 40), Enemy(D::kWarden, 2, 90), Enemy(D::kHunter, 3, 140),
          Enemy(D::kHunter, 4, 180)},
         false, 0, "promo4.fmv",
         Layout({600, -1550}, {{0, 300}, {-1050, 550}, {1000, 600}, {-300, 700}, {1250, 300}})});
    // Twilight: the end.
    add({0, "THE WARLORD",
         "THE WARLORD'S FORTRESS HOVERS IN THE TWILIGHT. TWO WARDENS COME TO ITS AID, ONE AFTER A MINUTE, ONE "
         "LATER. SHOOT ALL THREE DOWN WITHIN EIGHT MINUTES AND THE WAR IS WON.",
         {Goal(G::kDestroyEnemies), Goal(G::kKeepFortress), Goal(G::kWinInTime)},
         {Enemy(D::kWarlord, 0), Enemy(D::kWarden, 1, 60), Enemy(D::kWarden, 2, 150)}, false, 8, "end.fmv",
         Layout({0, -1500}, {{-300, 1050}, {1700, 500}, {-1800, 900}})});
    return rows;
}

const char* const kCareerDesignNames[kCareerDesignCount] = {"SCOUT", "RAIDER", "HUNTER", "WARDEN", "BATTLESHIP",
                                                            "WARLORD"};
const char* const kCareerCountWords[] = {"NO", "A", "TWO", "THREE", "FOUR", "FIVE", "SIX"};
// A building goal counts every unit of its class: the attack units are the
// cannons and the missile battery.
const char* const kCareerClassWords[8] = {"", "WEAPONS", "GENERATORS", "ENGINES", "ARMOURS", "AIDS", "", ""};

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

float Distance(const CareerSpot& a, const CareerSpot& b) { return std::hypot(a.x - b.x, a.z - b.z); }

bool HasGoalKind(const CareerMission& m, G kind) {
    for (const CareerGoal& g : m.goals)
        if (g.kind == kind) return true;
    return false;
}

// The ore deposit of the mission's valley its orders send the player to
// (null: none, or no ore deposit of that label).
const DemoDepositPlace* OreDeposit(const CareerMission& m) {
    if (m.layout.oreHill.empty()) return nullptr;
    for (const DemoDepositPlace& d : DemoValleyOf(CareerWorld(m.mission)).deposits)
        if (d.label == m.layout.oreHill && d.resource == DemoResource::kOre) return &d;
    return nullptr;
}

// The rules of a mission's places. How far a fortress keeps off a
// mountain's foot (its own half width and some room), how near its start
// an ore hill "ahead" and a depot "beside" it lie, how far off the start
// the enemies there from the start come from, how much nearer the keeper
// starts to the depot than any enemy, how far apart two missions' starts
// in one valley are, and the open ground places lie in (what the map
// shows round its labels).
constexpr float kWayClearance = 80.0f, kPlaceClearance = 150.0f;
constexpr float kHillAhead = 1300.0f, kDepotBeside = 500.0f;
constexpr float kEnemiesFarOff = 1800.0f, kFarSide = 2400.0f;
constexpr float kDepotLead = 4.0f, kDepotFarOff = 1800.0f;
constexpr float kStartsApart = 400.0f, kPlacesApart = 250.0f;
constexpr float kOpenX = 2700.0f, kOpenZ = 1800.0f;
// A mound's foot at scale 1.
constexpr float kMoundFoot = 110.0f;

// A guard mission's keeper starts beside the depot, on the side its
// attackers come from (every enemy's place within kGuardArc of the side
// the orders name, as the depot sees it): not on top of it
// (kDepotNearest), and near enough that from anywhere the orders let it
// hold (on that side, within the way's sector of the compass, and no
// farther from the depot than it starts) its cannons reach an attacker
// standing off the depot on the side each enemy comes from (the enemies'
// AI keeps its standoff distance from its target; a cannon reaches its
// strength times its reach factor, measured from where it stands, up to
// kKeeperEdge off the fortress's middle). The places the check tries
// are kGuardSteps apart across the sector and out to the start's distance.
// It faces the depot turned aside by kDepotAside,
// so that the chase camera behind it shows the depot beside the keeper,
// not hidden behind it: at least kDepotOffLine off the camera's axis,
// inside the view's width by kViewMargin, and near enough for its units
// to be drawn at every detail setting (their models' row of the scene's
// distances, 1, at its coarsest set).
constexpr float kDepotNearest = 100.0f, kKeeperEdge = 30.0f;
constexpr float kGuardArc = 3.14159265358979f / 3.0f;
constexpr int kGuardSteps = 4;
constexpr float kDepotAside = 0.7f, kDepotOffLine = 0.2f, kViewMargin = 0.15f;
constexpr int kUnitLodRow = 1;

float KeeperCannonReach() { return kDemoGunStrength * kDemoGunReachFactor - kKeeperEdge; }
// Half the 3D view's width as an angle from its axis (the projection's
// focal value over its x scale and its near plane).
float ViewHalfWidth() { return std::atan(kDemoProjection[4] / (kDemoProjection[0] * kDemoProjection[5])); }
float UnitDrawReach() { return kSceneLodBaseDistances[kUnitLodRow * 3 + 2] * kSceneLodCoarseFactor; }
// An angle brought into -pi .. pi.
float Wrapped(float a) {
    constexpr float kTwoPi = 6.28318530717959f;
    while (a > kTwoPi / 2) a -= kTwoPi;
    while (a <= -kTwoPi / 2) a += kTwoPi;
    return a;
}
// Where the chase camera a mission opens with stands over the ground:
// behind the start along its heading.
CareerSpot ChaseCamera(const CareerSpot& start, float heading) {
    const float back = kDemoChaseDistance * std::cos(kDemoChasePitch);
    return {start.x - back * std::sin(heading), start.z - back * std::cos(heading)};
}

// The eight ways of the compass, as the briefings name them, clockwise
// from north (north is +z, east +x); the way a point lies in from another.
constexpr const char* kCompass[8] = {"NORTH",     "NORTH-EAST", "EAST",      "SOUTH-EAST",
                                     "SOUTH",     "SOUTH-WEST", "WEST",      "NORTH-WEST"};
const char* CompassWay(const CareerSpot& from, const CareerSpot& to) {
    const float eighths = std::atan2(to.x - from.x, to.z - from.z) / (6.28318530717959f / 8.0f);
    return kCompass[(int(std::lround(eighths)) % 8 + 8) % 8];
}

// The words that name the depot's side a guard mission's keeper holds:
// "THE", a way of the compass, "SIDE OF THE DEPOT".
std::string GuardSidePhrase(const char* way) { return std::string("THE ") + way + " SIDE OF THE DEPOT"; }

// A text without the depot's sides it names: what is left names the ways
// the enemies come from.
std::string WithoutGuardSides(const std::string& text) {
    std::string out = text;
    for (const char* way : kCompass) {
        const std::string phrase = GuardSidePhrase(way);
        for (size_t at; (at = out.find(phrase)) != std::string::npos;) out.erase(at, phrase.size());
    }
    return out;
}

// Where the keeper stands in the orders' reading (kGuardSteps): the depot's
// side at `bearing`, turned by `turn`, `distance` off the depot.
CareerSpot GuardPlace(const CareerSpot& depot, float bearing, float turn, float distance) {
    return {depot.x + distance * std::sin(bearing + turn), depot.z + distance * std::cos(bearing + turn)};
}

// A point of a way from a to b within the lake's ellipse.
bool WayCrossesLake(const DemoValley& v, const CareerSpot& a, const CareerSpot& b) {
    for (int i = 0; i <= 40; ++i) {
        const float t = float(i) / 40.0f;
        if (OverLake(v, a.x + (b.x - a.x) * t, a.z + (b.z - a.z) * t)) return true;
    }
    return false;
}

// Whether a point lies on the lake's shore: out of it, within `reach`.
bool OnShore(const DemoValley& v, float x, float z, float reach) {
    if (v.lake.kind == DemoLakeKind::kNone || OverLake(v, x, z)) return false;
    for (int i = 0; i < 72; ++i) {
        const float a = float(i) * 3.14159265358979f / 36.0f;
        if (std::hypot(v.lake.x + v.lake.halfX * std::cos(a) - x, v.lake.z + v.lake.halfZ * std::sin(a) - z) < reach)
            return true;
    }
    return false;
}

// The words of a briefing about the valley's scenery and what makes each
// true of a mission: something of its valley (its name, its lake, its
// mountains, its mist, its light) or of its places. A briefing's word
// that names what the valley does not hold is a fault.
struct SceneryWord {
    const char* word;
    bool (*holds)(const CareerMission& m, const DemoValley& v);
};

bool FogLies(const CareerMission& m, const DemoValley& v) {
    MissionTableRow row;
    return GetMissionTableRow(uint16_t(m.mission), &row) && (row.fog & 0xff) && !v.mists.empty();
}
bool HasLake(const CareerMission&, const DemoValley& v) { return v.lake.kind != DemoLakeKind::kNone; }
bool HasWater(const CareerMission&, const DemoValley& v) { return v.lake.kind == DemoLakeKind::kWater; }
bool HasLava(const CareerMission&, const DemoValley& v) { return v.lake.kind == DemoLakeKind::kLava; }
bool Named(const DemoValley& v, const char* word) { return v.name.find(word) != std::string::npos; }
bool IsBasin(const CareerMission&, const DemoValley& v) { return Named(v, "BASIN"); }
bool IsMeadows(const CareerMission&, const DemoValley& v) { return Named(v, "MEADOW"); }
bool IsQueens(const CareerMission&, const DemoValley& v) { return Named(v, "QUEENS'"); }
bool IsValley(const CareerMission&, const DemoValley&) { return true; }
bool HasRidges(const CareerMission&, const DemoValley& v) { return Named(v, "RIDGE") && !v.peaks.empty(); }
bool HasMountains(const CareerMission&, const DemoValley& v) { return !v.peaks.empty(); }
bool HasMist(const CareerMission&, const DemoValley& v) { return !v.mists.empty(); }
bool AtDusk(const CareerMission& m, const DemoValley& v) {
    MissionTableRow row;
    return v.dusk && GetMissionTableRow(uint16_t(m.mission), &row) && (row.fog & 0xff);
}
// A pass the way of one of the enemies to the start goes through (a way
// no mountain blocks, within half the pass's width of its middle).
bool EnemiesThroughAPass(const CareerMission& m, const DemoValley& v) {
    for (const DemoPass& p : v.passes)
        for (const CareerSpot& e : m.layout.enemyPlaces) {
            const CareerSpot& s = m.layout.start;
            const float dx = s.x - e.x, dz = s.z - e.z, length2 = dx * dx + dz * dz;
            const float t = length2 > 0.0f ? std::clamp(((p.x - e.x) * dx + (p.z - e.z) * dz) / length2, 0.0f, 1.0f) : 0.0f;
            if (std::hypot(e.x + t * dx - p.x, e.z + t * dz - p.z) < p.width * 0.5f &&
                WayIsClear(v, e.x, e.z, s.x, s.z, 0.0f))
                return true;
        }
    return false;
}
// An ore hill of the valley the orders send the player to, ahead of the
// start (within reach; the start faces it).
bool OreHillAhead(const CareerMission& m, const DemoValley&) {
    const DemoDepositPlace* d = OreDeposit(m);
    return d && Distance(m.layout.start, {d->x, d->z}) <= kHillAhead;
}
// Something of the mission on the lake's shore: the start, the depot or
// the ore hill.
bool OnTheShore(const CareerMission& m, const DemoValley& v) {
    std::vector<CareerSpot> spots = {m.layout.start};
    if (m.ally) spots.push_back(m.layout.depot);
    if (const DemoDepositPlace* d = OreDeposit(m)) spots.push_back({d->x, d->z});
    for (const CareerSpot& s : spots)
        if (OnShore(v, s.x, s.z, 700.0f)) return true;
    return false;
}
// Every enemy's way to the start crosses the lake.
bool EnemiesCrossTheLake(const CareerMission& m, const DemoValley& v) {
    if (m.layout.enemyPlaces.empty()) return false;
    for (const CareerSpot& e : m.layout.enemyPlaces)
        if (!WayCrossesLake(v, e, m.layout.start) && !OverLake(v, e.x, e.z)) return false;
    return true;
}
// The enemies there from the start come from the valley's far side.
bool FromTheFarSide(const CareerMission& m, const DemoValley&) {
    for (const CareerEnemy& e : m.enemies)
        if (e.arrivesAfterSeconds == 0 && size_t(e.place) < m.layout.enemyPlaces.size() &&
            Distance(m.layout.enemyPlaces[size_t(e.place)], m.layout.start) < kFarSide)
            return false;
    return true;
}
bool DepotBesideTheStart(const CareerMission& m, const DemoValley&) {
    return m.ally && Distance(m.layout.depot, m.layout.start) <= kDepotBeside;
}

// Single words, then the phrases that say where something is.
constexpr SceneryWord kSceneryWords[] = {
    {"FOG", FogLies},         {"MIST", HasMist},         {"LAKE", HasLake},          {"WATER", HasWater},
    {"LAVA", HasLava},        {"SHORE", OnTheShore},     {"PASS", EnemiesThroughAPass}, {"BASIN", IsBasin},
    {"MEADOW", IsMeadows},    {"MEADOWS", IsMeadows},    {"QUEENS'", IsQueens},      {"VALLEY", IsValley},
    {"RIDGE", HasRidges},     {"RIDGES", HasRidges},     {"MOUNTAIN", HasMountains}, {"MOUNTAINS", HasMountains},
    {"TWILIGHT", AtDusk},     {"HILL", OreHillAhead},
};
constexpr SceneryWord kSceneryPhrases[] = {
    {"HILL AHEAD", OreHillAhead},          {"AHEAD OF YOUR START", OreHillAhead},
    {"BESIDE YOUR START", DepotBesideTheStart}, {"FAR SIDE", FromTheFarSide},
    {"ACROSS THE LAKE", EnemiesCrossTheLake}, {"CROSSES THE LAVA", EnemiesCrossTheLake},
    {"OVER THE LAVA", EnemiesCrossTheLake},  {"ON THE LAVA LAKE", EnemiesCrossTheLake},
    {"BY THE LAKE", OnTheShore},            {"ON THE SHORE", OnTheShore},
};

// The words of a text without their punctuation (an apostrophe stays).
std::vector<std::string> PlainWords(const std::string& text) {
    std::vector<std::string> words;
    for (const std::string& w : Words(text)) {
        std::string plain;
        for (char c : w)
            if ((c >= 'A' && c <= 'Z') || c == '\'') plain += c;
        if (!plain.empty()) words.push_back(plain);
    }
    return words;
}

// The ways of the compass a text names ("FROM THE NORTH-WEST").
std::set<std::string> CompassWords(const std::string& text) {
    std::set<std::string> found;
    for (const std::string& w : Words(text)) {
        std::string plain;
        for (char c : w)
            if ((c >= 'A' && c <= 'Z') || c == '-') plain += c;
        for (const char* way : kCompass)
            if (plain == way) found.insert(plain);
    }
    return found;
}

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

std::vector<std::string> CareerGuardSides(const std::string& orders) {
    std::vector<std::pair<size_t, std::string>> named;
    for (const char* way : kCompass) {
        const std::string phrase = GuardSidePhrase(way);
        for (size_t at = 0; (at = orders.find(phrase, at)) != std::string::npos; at += phrase.size())
            named.emplace_back(at, way);
    }
    std::sort(named.begin(), named.end());
    std::vector<std::string> sides;
    for (const auto& n : named) sides.push_back(n.second);
    return sides;
}

bool CompassBearing(const std::string& way, float* bearing) {
    for (int i = 0; i < 8; ++i)
        if (way == kCompass[i]) {
            *bearing = Wrapped(float(i) * kCompassHalfSector * 2.0f);
            return true;
        }
    return false;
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

int CareerWorld(int mission) {
    MissionTableRow row;
    return GetMissionTableRow(uint16_t(mission), &row) ? row.world : 0;
}

namespace {

// The middle of the enemies there from the start (of all of them when
// none is): where the first attack comes from.
CareerSpot FirstAttack(const CareerMission& row) {
    const CareerLayout& l = row.layout;
    CareerSpot to{0.0f, 0.0f};
    int n = 0;
    for (int pass = 0; pass < 2 && n == 0; ++pass)
        for (const CareerEnemy& e : row.enemies)
            if ((pass == 1 || e.arrivesAfterSeconds == 0) && size_t(e.place) < l.enemyPlaces.size()) {
                to.x += l.enemyPlaces[size_t(e.place)].x;
                to.z += l.enemyPlaces[size_t(e.place)].z;
                ++n;
            }
    if (n > 0) to.x /= float(n), to.z /= float(n);
    return to;
}

}  // namespace

float CareerStartHeading(const CareerMission& row) {
    const CareerLayout& l = row.layout;
    CareerSpot to{0.0f, 0.0f};
    if (const DemoDepositPlace* d = OreDeposit(row); d && HasGoalKind(row, G::kGatherOre)) {
        to = {d->x, d->z};
    } else if (row.ally) {
        // The depot, turned aside (towards where the first attack comes
        // from): the chase camera shows it beside the keeper.
        const float toDepot = std::atan2(l.depot.x - l.start.x, l.depot.z - l.start.z);
        const CareerSpot attack = FirstAttack(row);
        const float toAttack = std::atan2(attack.x - l.start.x, attack.z - l.start.z);
        return Wrapped(toDepot + (Wrapped(toAttack - toDepot) >= 0.0f ? kDepotAside : -kDepotAside));
    } else {
        to = FirstAttack(row);
    }
    return std::atan2(to.x - l.start.x, to.z - l.start.z);
}

float CareerEnemyHeading(const CareerMission& row, const CareerSpot& place) {
    const CareerSpot to = row.ally ? row.layout.depot : row.layout.start;
    return std::atan2(to.x - place.x, to.z - place.z);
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
            // A building goal asks the player to build: neither the fortress
            // a mission chosen by number starts with nor the one a player
            // carries in from the mission before meets it at the start.
            if (g.kind == G::kBuildUnits) {
                if (CareerKeeperUnitsOfClass(rows, m.mission, g.unitClass) >= g.amount)
                    fault("a building goal the fortress of a mission chosen by number meets at the start");
                if (CareerCarriedUnitsOfClass(rows, m.mission, g.unitClass) >= g.amount)
                    fault("a building goal the fortress carried in from the mission before meets at the start");
            }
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
        // The places, in the mission's valley.
        const DemoValley& valley = DemoValleyOf(table.world);
        const CareerLayout& l = m.layout;
        auto spotName = [](const CareerSpot& s) {
            return "(" + std::to_string(int(s.x)) + ", " + std::to_string(int(s.z)) + ")";
        };
        std::vector<std::pair<std::string, CareerSpot>> spots = {{"the start", l.start}};
        if (m.ally) spots.push_back({"the depot", l.depot});
        for (size_t p = 0; p < l.enemyPlaces.size(); ++p)
            spots.push_back({"enemy place " + std::to_string(p), l.enemyPlaces[p]});
        for (const auto& [name, s] : spots) {
            if (std::fabs(s.x) > kOpenX || std::fabs(s.z) > kOpenZ) fault(name + " outside the valley's open ground");
            if (!WayIsClear(valley, s.x, s.z, s.x, s.z, kPlaceClearance)) fault(name + " " + spotName(s) + " by a mountain");
        }
        // The keeper starts beside its depot (see the guard rules below).
        for (size_t i = 0; i < spots.size(); ++i)
            for (size_t j = i + 1; j < spots.size(); ++j)
                if (Distance(spots[i].second, spots[j].second) <
                    (m.ally && i == 0 && j == 1 ? kDepotNearest : kPlacesApart))
                    fault(spots[i].first + " and " + spots[j].first + " on top of each other");
        if (int(l.enemyPlaces.size()) > kCareerEnemyPlaces) fault("more enemy places than a mission has");
        std::vector<bool> used(l.enemyPlaces.size(), false);
        for (const CareerEnemy& e : m.enemies)
            if (e.place >= 0 && size_t(e.place) < l.enemyPlaces.size()) used[size_t(e.place)] = true;
            else fault("an enemy at no place of its mission");
        for (size_t p = 0; p < used.size(); ++p)
            if (!used[p]) fault("enemy place " + std::to_string(p) + " where no enemy comes");
        for (const CareerEnemy& e : m.enemies) {
            if (e.place < 0 || size_t(e.place) >= l.enemyPlaces.size()) continue;
            const CareerSpot& at = l.enemyPlaces[size_t(e.place)];
            if (Distance(at, l.start) < kEnemiesFarOff) fault("an enemy coming from beside the start");
            if (!WayIsClear(valley, at.x, at.z, l.start.x, l.start.z, kWayClearance))
                fault("a mountain between enemy place " + std::to_string(e.place) + " and the start");
            if (m.ally) {
                const float depotFromStart = Distance(l.depot, l.start), depotFromEnemy = Distance(at, l.depot);
                if (depotFromEnemy < kDepotFarOff || depotFromEnemy < kDepotLead * depotFromStart)
                    fault("enemy place " + std::to_string(e.place) + " as near the depot as the start is");
                if (!WayIsClear(valley, at.x, at.z, l.depot.x, l.depot.z, kWayClearance))
                    fault("a mountain between enemy place " + std::to_string(e.place) + " and the depot");
            }
        }
        if (m.ally && !WayIsClear(valley, l.start.x, l.start.z, l.depot.x, l.depot.z, kWayClearance))
            fault("a mountain between the start and the depot");
        // A guard mission's orders name the depot's side the keeper holds
        // and how near; no other mission's name one.
        const std::vector<std::string> sides = CareerGuardSides(m.briefing);
        if (!m.ally && !sides.empty()) fault("orders that name a depot's side and no depot");
        float sideBearing = 0.0f;
        if (m.ally && (sides.size() != 1 || !CompassBearing(sides[0], &sideBearing)))
            fault("orders that do not name the one side of the depot to hold");
        if (m.ally && sides.size() == 1 && CompassBearing(sides[0], &sideBearing)) {
            const std::string& side = sides[0];
            if (CompassWay(l.depot, l.start) != side)
                fault("the start not on the depot's " + side + " side the orders name");
            if (m.briefing.find(kCareerGuardNearWords) == std::string::npos)
                fault("orders that do not say how near the depot to hold");
            // Holding where the orders say, the keeper stands between the
            // depot and every enemy, and its cannons reach an attacker at
            // the depot on the side each enemy comes from.
            const float farthest = Distance(l.start, l.depot);
            for (size_t p = 0; p < l.enemyPlaces.size(); ++p) {
                const CareerSpot& e = l.enemyPlaces[p];
                if (std::fabs(Wrapped(std::atan2(e.x - l.depot.x, e.z - l.depot.z) - sideBearing)) > kGuardArc)
                    fault("enemy place " + std::to_string(p) + " beyond the depot's " + side + " side");
                const float d = std::max(Distance(e, l.depot), 1.0f);
                const CareerSpot attacker{l.depot.x + (e.x - l.depot.x) * kFortAiStandoff / d,
                                          l.depot.z + (e.z - l.depot.z) * kFortAiStandoff / d};
                bool reached = true;
                for (int a = -kGuardSteps; a <= kGuardSteps && reached; ++a)
                    for (int r = 1; r <= kGuardSteps && reached; ++r) {
                        const float turn = kCompassHalfSector * float(a) / kGuardSteps;
                        const CareerSpot at = GuardPlace(l.depot, sideBearing, turn, farthest * float(r) / kGuardSteps);
                        if (Distance(attacker, at) > KeeperCannonReach()) {
                            fault("the keeper's cannons do not reach, from " + spotName(at) +
                                  " where the orders let it hold, an attacker at the depot from enemy place " +
                                  std::to_string(p));
                            reached = false;
                        }
                    }
            }
        }
        if (m.ally) {
            // The first view: the depot beside the keeper, inside the view
            // and drawn.
            const float heading = CareerStartHeading(m);
            const CareerSpot camera = ChaseCamera(l.start, heading);
            const float off = std::fabs(Wrapped(std::atan2(l.depot.x - camera.x, l.depot.z - camera.z) - heading));
            if (off < kDepotOffLine) fault("the depot behind the keeper in the first view");
            if (off > ViewHalfWidth() - kViewMargin) fault("the depot outside the first view");
            if (Distance(camera, l.depot) > UnitDrawReach()) fault("the depot too far off to be drawn in the first view");
        }
        // The ways the briefing says the enemies come from: each one the
        // way an enemy place lies in (from the depot it comes for, else
        // from the start); a guard mission's names the way of every one.
        {
            const CareerSpot& from = m.ally ? l.depot : l.start;
            std::set<std::string> ways;
            for (const CareerSpot& e : l.enemyPlaces) ways.insert(CompassWay(from, e));
            const std::set<std::string> told = CompassWords(WithoutGuardSides(m.briefing));
            for (const std::string& w : told)
                if (!ways.count(w)) fault("the briefing's '" + w + "', from where no enemy comes");
            if (m.ally)
                for (const std::string& w : ways)
                    if (!told.count(w)) fault("the briefing does not say that an enemy comes from the " + w);
        }
        if (kinds.count(G::kGatherOre) != !l.oreHill.empty())
            fault(l.oreHill.empty() ? "an ore goal and no ore hill" : "an ore hill and no ore goal");
        if (!l.oreHill.empty()) {
            const DemoDepositPlace* d = OreDeposit(m);
            if (!d) {
                fault("the ore hill " + l.oreHill + " is no ore hill of its valley");
            } else {
                if (Distance(l.start, {d->x, d->z}) > kHillAhead) fault("the ore hill far from the start");
                if (!WayIsClear(valley, l.start.x, l.start.z, d->x, d->z, kWayClearance))
                    fault("a mountain between the start and the ore hill");
            }
        }
        // A fortress starts over open ground, not on a mound of the relief.
        for (const DemoMound& mound : valley.mounds)
            if (Distance(l.start, {mound.x, mound.z}) < kMoundFoot * mound.scale + kPlaceClearance)
                fault("the start on a mound");
        for (size_t j = 0; j < i; ++j)
            if (CareerWorld(rows[j].mission) == table.world && Distance(rows[j].layout.start, l.start) < kStartsApart)
                fault("its start is mission " + std::to_string(rows[j].mission) + "'s");
        // Every word about the scenery names something that is there.
        const std::string told = m.title + " " + m.briefing;
        for (const std::string& w : PlainWords(told))
            for (const SceneryWord& s : kSceneryWords)
                if (w == s.word && !s.holds(m, valley)) fault("the briefing's '" + w + "', which " + valley.name + " does not show");
        for (const SceneryWord& s : kSceneryPhrases)
            if (told.find(s.word) != std::string::npos && !s.holds(m, valley))
                fault("the briefing's '" + std::string(s.word) + "', which its places do not show");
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
