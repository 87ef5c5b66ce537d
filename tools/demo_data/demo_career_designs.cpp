#include "demo_career_designs.h"
#include "demo_arms.h"
#include "demo_gathering.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <utility>
#include <vector>

#include "fort/fort_budget.h"
#include "fort/fort_file.h"

namespace velmora::demo {

namespace {

// The rows the designs carry, by what they do (the demo set's rows: even
// rows cannons, rows after every fourth generators, the others armour).
// All are offered from the first mission on, so that a fortress carried
// from mission to mission never holds a unit its mission cannot build.
constexpr uint16_t kCareerGuns[] = {2, 4, 14, 16, 18, 20, 6};
constexpr uint16_t kCareerGenerators[] = {3, 15, 19, 7};
constexpr uint16_t kCareerArmour[] = {0, 1, 13, 17};
// The enemies' first cannon and generator: other rows than the player's
// (the two fortresses look apart in the list).
constexpr uint16_t kCareerEnemyGun = 6, kCareerEnemyGenerator = 7;

// Build classes of the rows above.
constexpr int kCareerGunClass = 1, kCareerGeneratorClass = 2, kCareerArmourClass = 4;

// Every demo unit's body is its own cell and the two cells of the row
// above it that touch it (which two depends on the row's parity).
void UnitBodyCells(int x, int y, int out[3][2]) {
    const int left = (y & 1) ? x : x - 1;
    out[0][0] = x, out[0][1] = y;
    out[1][0] = left, out[1][1] = y - 1;
    out[2][0] = left + 1, out[2][1] = y - 1;
}

bool InsideRadius(int x, int y, int radius) {
    const int dx = x - 16, dy = y - 16;
    return dx * dx + dy * dy <= radius * radius;
}

// A design: the cells within `radius` of the middle, the outer ring
// fortified or plain, the command unit in the middle and the units round
// it in the order given (the order they stand in the fortress's list).
test::DesignFileDesc MakeCareerDesign(const std::string& name, int radius, bool fortifiedRing,
                                  const std::vector<uint16_t>& rows) {
    test::DesignFileDesc d;
    d.name = name;
    d.designValue = StyleBudget[d.style];
    for (int x = 16 - radius; x <= 16 + radius; ++x)
        for (int y = 16 - radius; y <= 16 + radius; ++y) {
            const int dx = x - 16, dy = y - 16;
            if (dx * dx + dy * dy > radius * radius) continue;
            d.cells.push_back({x, y, fortifiedRing && dx * dx + dy * dy > (radius - 1) * (radius - 1), false});
        }
    d.units.push_back({0, 16, 16, uint16_t(kCommandTypeFirst), "UNIT" + std::to_string(kCommandTypeFirst)});
    // The cells taken, the command unit's body first; the units stand two
    // cells apart, nearest the command unit first, each where its whole
    // body lies on the design's free cells.
    std::vector<std::pair<int, int>> taken;
    auto fits = [&](int x, int y) {
        int body[3][2];
        UnitBodyCells(x, y, body);
        for (const auto& c : body) {
            if (!InsideRadius(c[0], c[1], radius)) return false;
            for (const auto& t : taken)
                if (t.first == c[0] && t.second == c[1]) return false;
        }
        return true;
    };
    auto take = [&](int x, int y) {
        int body[3][2];
        UnitBodyCells(x, y, body);
        for (const auto& c : body) taken.emplace_back(c[0], c[1]);
    };
    take(16, 16);
    std::vector<std::pair<int, int>> anchors;
    for (int x = 16 - radius; x <= 16 + radius; ++x)
        for (int y = 16 - radius; y <= 16 + radius; ++y)
            if ((x != 16 || y != 16) && InsideRadius(x, y, radius)) anchors.emplace_back(x, y);
    std::stable_sort(anchors.begin(), anchors.end(), [](const auto& a, const auto& b) {
        const int da = (a.first - 16) * (a.first - 16) + (a.second - 16) * (a.second - 16);
        const int db = (b.first - 16) * (b.first - 16) + (b.second - 16) * (b.second - 16);
        return da < db;
    });
    size_t next = 0;
    for (const uint16_t row : rows) {
        while (next < anchors.size() && !fits(anchors[next].first, anchors[next].second)) ++next;
        if (next >= anchors.size()) break;
        const auto [x, y] = anchors[next++];
        take(x, y);
        const std::string shortName = row == kDemoDrillRow ? kDemoDrillShortName : "UNIT" + std::to_string(row);
        d.units.push_back({0, uint32_t(x), uint32_t(y), row, shortName});
    }
    return d;
}

// n rows of a kind: the first rows of `kinds` (the last repeated).
template <size_t N>
void AddRows(std::vector<uint16_t>& rows, const uint16_t (&kinds)[N], int n, int skip = 0) {
    for (int i = 0; i < n; ++i) rows.push_back(kinds[std::min(size_t(i + skip), N - 1)]);
}

// The player's units of each class when none is carried in: the keeper's
// armour, two cannons and generator, and whatever the building goals of
// the missions before asked for, as a player who did each has them: a
// goal counts every unit of its class the fortress carries (the missile
// battery among the attack units), so a player fulfils it by building
// what the count lacks.
struct CareerPlayerUnits {
    int guns = 2, generators = 1, armour = 1;
    int batteries = 0;

    int OfClass(int buildClass) const {
        return buildClass == kCareerGunClass         ? guns + batteries
               : buildClass == kCareerGeneratorClass ? generators
               : buildClass == kCareerArmourClass    ? armour
                                                     : 0;
    }
    // Builds what a building goal lacks: cannons, generators or armour.
    void Fulfil(const CareerGoal& g) {
        if (g.kind != CareerGoalKind::kBuildUnits) return;
        const int lacking = std::max(g.amount - OfClass(g.unitClass), 0);
        (g.unitClass == kCareerGunClass ? guns : g.unitClass == kCareerGeneratorClass ? generators : armour) += lacking;
    }
};

CareerPlayerUnits PlayerUnitsAt(const std::vector<CareerMission>& rows, int mission) {
    CareerPlayerUnits u;
    u.batteries = CareerPlayerCarriesBattery(mission) ? 1 : 0;
    for (const CareerMission& m : rows) {
        if (m.mission >= mission) break;
        // The goals as they stood in that mission: the battery is carried
        // from its own mission on.
        CareerPlayerUnits then = u;
        then.batteries = CareerPlayerCarriesBattery(m.mission) ? 1 : 0;
        for (const CareerGoal& g : m.goals) then.Fulfil(g);
        u.guns = then.guns, u.generators = then.generators, u.armour = then.armour;
    }
    return u;
}

CareerPlayerUnits PlayerUnitsAt(int mission) { return PlayerUnitsAt(CareerMissions(), mission); }

}  // namespace

test::DesignFileDesc CareerEnemyDesign(CareerDesign design) {
    std::vector<uint16_t> rows;
    const uint16_t gun[] = {kCareerEnemyGun, 14, 16, 18, 20};
    const uint16_t generator[] = {kCareerEnemyGenerator, 15, 19};
    const uint16_t armour[] = {1, 13, 17};
    int radius = 4;
    switch (design) {
        case CareerDesign::kScout:
            radius = 3;
            AddRows(rows, gun, 1), AddRows(rows, generator, 1);
            break;
        case CareerDesign::kRaider: AddRows(rows, gun, 1), AddRows(rows, generator, 1); break;
        case CareerDesign::kHunter: AddRows(rows, armour, 1), AddRows(rows, gun, 2), AddRows(rows, generator, 1); break;
        case CareerDesign::kWarden:
            radius = 5;
            AddRows(rows, armour, 2), AddRows(rows, gun, 2), AddRows(rows, generator, 2);
            break;
        case CareerDesign::kBattleship:
            // The first enemy with a missile battery, among the units its
            // generators charge: its AI fires a volley whenever the player
            // comes within a missile's reach and the battery is charged.
            radius = 5;
            AddRows(rows, armour, 2), AddRows(rows, gun, 3), AddRows(rows, generator, 2);
            rows.push_back(uint16_t(kDemoMissileRow));
            break;
        case CareerDesign::kWarlord:
            radius = 5;
            AddRows(rows, armour, 3), AddRows(rows, gun, 4), AddRows(rows, generator, 3);
            break;
    }
    // A scout's ring is plain; every other enemy's fortified.
    return MakeCareerDesign(CareerDesignName(design), radius, design != CareerDesign::kScout, rows);
}

test::DesignFileDesc CareerDepotDesign() {
    // Armour round a cannon and its generator: it shoots back, but cannot
    // hold off a raid alone.
    std::vector<uint16_t> rows;
    AddRows(rows, kCareerArmour, 3);
    AddRows(rows, kCareerGuns, 1, 5);
    AddRows(rows, kCareerGenerators, 1);
    return MakeCareerDesign("DEPOT", 4, true, rows);
}

test::DesignFileDesc CareerPlayerDesign(int mission) {
    const CareerPlayerUnits u = PlayerUnitsAt(mission);
    // The drill first (its body takes more than one cell: the first place
    // has room for it), then the armour beside the command unit, where the
    // first shots fall, then the cannons, each near a generator.
    std::vector<uint16_t> rows = {uint16_t(kDemoDrillRow)};
    AddRows(rows, kCareerArmour, u.armour);
    AddRows(rows, kCareerGuns, std::min(u.guns, 2));
    AddRows(rows, kCareerGenerators, u.generators);
    // The battery next, among the units round the generators (a unit is
    // charged by the generators of the group of touching units it is in).
    for (int i = 0; i < u.batteries; ++i) rows.push_back(uint16_t(kDemoMissileRow));
    AddRows(rows, kCareerGuns, u.guns - 2, 2);
    // The ring plain: played out over many random draws, a keeper with a
    // fortified ring lost fights its guns had been given their targets
    // for in good time, one with a plain ring none.
    return MakeCareerDesign(kCareerPlayerFortName, u.guns + u.generators + u.batteries > 5 ? 5 : 4, false, rows);
}

bool CareerPlayerCarriesBattery(int mission) { return mission >= kCareerBatteryMission; }

test::DesignFileDesc CareerForgeDesign(int mission) {
    test::DesignFileDesc d = CareerPlayerDesign(mission);
    std::erase_if(d.units, [mission](const test::DesignUnitDesc& u) {
        const bool command = u.typeIndex >= kCommandTypeFirst && u.typeIndex <= kCommandTypeLast;
        const bool brought = mission == kCareerBatteryMission && u.typeIndex == kDemoMissileRow;
        return !command && !brought;
    });
    return d;
}

std::string CareerForgeDesignFile(int mission) { return "career_forge" + std::to_string(mission); }

int CareerPlayerUnitsOfClass(int mission, int buildClass) { return PlayerUnitsAt(mission).OfClass(buildClass); }

int CareerKeeperUnitsOfClass(const std::vector<CareerMission>& rows, int mission, int buildClass) {
    return PlayerUnitsAt(rows, mission).OfClass(buildClass);
}

int CareerCarriedUnitsOfClass(const std::vector<CareerMission>& rows, int mission, int buildClass) {
    if (mission <= 1) return CareerKeeperUnitsOfClass(rows, mission, buildClass);
    // The fortress the player flew in the mission before, as it started
    // there, with what that mission's building goals had him build.
    CareerPlayerUnits u = PlayerUnitsAt(rows, mission - 1);
    for (const CareerMission& m : rows)
        if (m.mission == mission - 1)
            for (const CareerGoal& g : m.goals) u.Fulfil(g);
    // The forge fits the battery where it is first carried.
    if (CareerPlayerCarriesBattery(mission)) u.batteries = 1;
    return u.OfClass(buildClass);
}

std::string CareerEnemyDesignFile(CareerDesign design) {
    std::string name = "career_" + CareerDesignName(design);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return name;
}

std::string CareerPlayerDesignFile(int mission) { return "career_keeper" + std::to_string(mission); }

void AddCareerDesigns(std::map<std::string, std::vector<uint8_t>>& files) {
    const std::string folder = "forts/general/";
    for (int d = 0; d < kCareerDesignCount; ++d)
        files[folder + CareerEnemyDesignFile(CareerDesign(d)) + ".for"] =
            test::WriteDesignFile(CareerEnemyDesign(CareerDesign(d)));
    files[folder + kCareerDepotDesignFile + ".for"] = test::WriteDesignFile(CareerDepotDesign());
    for (const CareerMission& m : CareerMissions())
        files[folder + CareerPlayerDesignFile(m.mission) + ".for"] = test::WriteDesignFile(CareerPlayerDesign(m.mission));
    files[folder + CareerForgeDesignFile(kCareerBatteryMission) + ".for"] =
        test::WriteDesignFile(CareerForgeDesign(kCareerBatteryMission));
}

}  // namespace velmora::demo
