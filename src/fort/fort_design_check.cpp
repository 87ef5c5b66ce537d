// The budget check of a design: style, tech level, command class, hexes and
// units are charged against the style's budget in value points; what does
// not fit is dropped, and a design that needed any correction is replaced
// by the minimal design unless it is kept.
#include <cstring>

#include "fort/fort_budget.h"
#include "fort/fort_file.h"
#include "fort/fort_resources.h"
#include "fort/fort_tuning_values.h"
#include "fort/hex_neighbours.h"
#include "game/game_session_state.h"
#include "game/hex_cells.h"
#include "game/unit_data.h"
#include "game/unit_type_offer.h"
#include "unit/design_footprint.h"

namespace velmora {

namespace {

static_assert(kStyleCount == kFortStyleCount, "a design's style indexes the budget table");

constexpr uint32_t kTechCosts[9] = {0, 0, 6000, 15000, 25000, 45000, 80000, 130000, 200000};
constexpr uint32_t kCommandCosts[5] = {0, 30000, 65000, 110000, 185000};
constexpr float kExemptTechLevel = 11.0f;

// Whether the mission mode fixes tech levels.
bool TechFixed() { return TheGameSessionState.giveStartTechLevel != 0; }

uint32_t GridMask(const HexCell* grid, HexPos pos) {
    uint32_t mask = 0;
    for (int k = 0; k < kHexDirectionCount; ++k) {
        const HexPos n = StepHexDirection(pos, k);
        if (n.InGrid() && (grid[n.Index()] & kHexPresent)) mask |= 1u << k;
    }
    return mask;
}

bool InRange(HexPos pos, float range) { return pos.InGrid() && HexDistanceTable[pos.Index()] < range; }

// Whether the hex may join the growing grid: touching it, within the
// command range, and leaving no empty neighbour in range with a shape that
// could not be lost or that splits.
bool CanAddDesignHex(HexCell* grid, HexPos pos, float range) {
    if (GridMask(grid, pos) == 0 || !InRange(pos, range)) return false;
    grid[pos.Index()] |= kHexPresent;
    bool ok = true;
    for (int k = 0; k < kHexDirectionCount && ok; ++k) {
        const HexPos n = StepHexDirection(pos, k);
        if (!InRange(n, range) || (grid[n.Index()] & kHexPresent)) continue;
        const uint16_t shape = HexNeighbourShape[GridMask(grid, n) & 63];
        if (!(shape & kShapeDestructible) || (shape & kShapeSplits)) ok = false;
    }
    grid[pos.Index()] &= ~kHexPresent;
    return ok;
}

uint32_t FortifiedHexValue() {
    return ValuePoints(HexCost(true, 0), HexCost(true, 1), HexCost(true, 2));
}

// Keeps the hexes that can be reached from the core within the command
// range; fortifies those that were fortified while the budget lasts.
bool TrimDesignHexes(FortFileImage* image, uint32_t* budget) {
    bool changed = false;
    HexCell saved[kFortCellCount];
    std::memcpy(saved, image->grid, sizeof saved);
    std::memset(image->grid, 0, sizeof image->grid);
    if (!(saved[kCoreHex.Index()] & kHexPresent)) changed = true;
    image->grid[kCoreHex.Index()] = FullHexCell(false);
    for (bool added = true; added;) {
        added = false;
        for (uint32_t x = 0; x < 32; ++x)
            for (uint32_t y = 0; y < 32; ++y) {
                const HexPos pos{x, y};
                const int i = pos.Index();
                if (!(saved[i] & kHexPresent) || (image->grid[i] & kHexPresent)) continue;
                if (!CanAddDesignHex(image->grid, pos, image->commandRange)) continue;
                image->grid[i] = FullHexCell(false);
                added = true;
            }
    }
    const uint32_t fortifiedValue = FortifiedHexValue();
    for (int i = 0; i < kFortCellCount; ++i) {
        if ((saved[i] & kHexPresent) && !(image->grid[i] & kHexPresent)) changed = true;
        if (!(image->grid[i] & kHexPresent)) continue;
        if ((saved[i] & kHexFortified) && i != kCoreHex.Index()) {
            if (*budget >= fortifiedValue) {
                *budget -= fortifiedValue;
                image->grid[i] = FullHexCell(true);
            } else {
                changed = true;
            }
        }
        // A crater held by neighbours on five or six sides stays one.
        if ((saved[i] & kHexCrater) &&
            !(HexNeighbourShape[GridMask(image->grid, HexPos{uint32_t(i / 32), uint32_t(i % 32)}) & 63] &
              kShapeDestructible))
            image->grid[i] = (image->grid[i] & ~kHexHitPointsMask) | kHexCrater;
    }
    return changed;
}

FortFileUnit CommandRecord(int commandClass) {
    FortFileUnit unit;
    unit.facing = 0;
    unit.x = uint8_t(kCoreHexX);
    unit.y = uint8_t(kCoreHexY);
    unit.typeIndex = uint16_t(kCommandTypeFirst + commandClass);
    if (const UnitType* type = UnitTypeAt(unit.typeIndex)) {
        const char* shortName = UnitTypeName(*type, 2);
        std::memcpy(unit.shortName, shortName, strnlen(shortName, kFortFileShortNameSize));
    }
    return unit;
}

bool PlaceBody(bool* taken, const HexCell* grid, const UnitType* type, HexPos at, int facing) {
    HexPos cells[kDesignBodyMaxCells];
    const int n = DesignBodyCells(type, at, facing, cells);
    for (int c = 0; c < n; ++c)
        if (!cells[c].InGrid() || !(grid[cells[c].Index()] & kHexPresent) || taken[cells[c].Index()]) return false;
    for (int c = 0; c < n; ++c) taken[cells[c].Index()] = true;
    return true;
}

bool TrimDesignUnits(FortFileImage* image, int commandClass, uint32_t* budget) {
    bool changed = false;
    bool taken[kFortCellCount] = {};
    const FortFileUnit command = CommandRecord(commandClass);
    // The command unit stands at the core whatever hexes its body finds.
    HexPos commandCells[kDesignBodyMaxCells];
    const int commandCellCount = DesignBodyCells(UnitTypeAt(command.typeIndex), kCoreHex, 0, commandCells);
    for (int c = 0; c < commandCellCount; ++c)
        if (commandCells[c].InGrid()) taken[commandCells[c].Index()] = true;
    if (image->units.size() > size_t(kFortFileMaxUnits - 1)) changed = true;
    std::vector<FortFileUnit> kept;
    kept.push_back(command);
    for (const FortFileUnit& unit : image->units) {
        if (unit.typeIndex >= kCommandTypeFirst && unit.typeIndex <= kCommandTypeLast) continue;
        const UnitType* type = UnitTypeAt(unit.typeIndex);
        if (!type) {
            changed = true;
            continue;
        }
        const uint32_t cost = ValuePoints(type->cost[0], type->cost[1], type->cost[2]);
        const bool techOk = TechFixed() || type->techLevel == kExemptTechLevel || image->techLevel >= type->techLevel;
        if (kept.size() >= size_t(kFortFileMaxUnits) || *budget < cost || !IsUnitFacingAllowed(type, unit.facing) ||
            !type->buildable || !techOk) {
            changed = true;
            continue;
        }
        *budget -= cost;
        if (!PlaceBody(taken, image->grid, type, HexPos{unit.x, unit.y}, unit.facing)) {
            changed = true;
            continue;
        }
        kept.push_back(unit);
    }
    image->units = std::move(kept);
    return changed;
}

}  // namespace

uint32_t TechLevelCost(int level) { return level <= 1 ? 0 : kTechCosts[level > 8 ? 8 : level]; }
uint32_t CommandClassCost(int commandClass) {
    return commandClass >= 0 && commandClass <= 4 ? kCommandCosts[commandClass] : kCommandCosts[4];
}
uint32_t ValuePoints(float crystal, float ore, float rock) {
    const int32_t v = CostInPoints(crystal, ore, rock);
    return v < 0 ? 0u : uint32_t(v);
}

void ResetDesignToMinimal(FortFileImage* image) {
    std::memset(image->grid, 0, sizeof image->grid);
    image->grid[kCoreHex.Index()] = FullHexCell(false);
    image->style = 0;
    image->techLevel = 1.0f;
    image->designValue = 200000;
    image->units.assign(1, CommandRecord(0));
    if (const UnitType* type = UnitTypeAt(kCommandTypeFirst)) image->commandRange = type->typeParams[0];
}

bool DesignCoreStands(const FortFileImage& checked) { return GridMask(checked.grid, kCoreHex) != 0; }

bool DesignHoldsTogether(const FortFileImage& image) {
    FortFileImage checked = image;
    CheckFortDesign(&checked, 1, 1, 0);
    return DesignCoreStands(checked);
}

int CheckFortDesign(FortFileImage* image, int correct, int keep, int player) {
    if (!image) return 0;
    // What the reader had to leave out already corrected the design.
    bool changed = image->droppedOnRead != 0;
    // 1. Style.
    if (image->style >= kFortStyleCount) {
        image->style = 4;
        changed = true;
    }
    uint32_t budget = StyleBudget[image->style];
    // 2. Tech level (a NaN fails both comparisons and is replaced too).
    const bool fixed = TechFixed() && player;
    const float lowest = fixed ? 0.0f : 1.0f;
    if (!(image->techLevel >= lowest && image->techLevel <= 8.0f)) {
        image->techLevel = 4.0f;
        changed = true;
    }
    int level = FortWholeTechLevel(image->techLevel);
    while (level > 0 && TechLevelCost(level) >= budget && TechLevelCost(level) > 0) {
        --level;
        changed = true;
    }
    budget -= TechLevelCost(level);
    image->techLevel = fixed ? TheGameSessionState.startTechLevel : float(level);
    // 3. Command class.
    // The command unit is the one at the core; only a design without one
    // there takes the first record of a command type. A record of a command
    // type elsewhere (a unit that never was the command unit) must not set
    // the design's command level.
    int commandClass = -1;
    for (const FortFileUnit& unit : image->units) {
        if (unit.typeIndex < kCommandTypeFirst || unit.typeIndex > kCommandTypeLast) continue;
        const bool atCore = HexPos{unit.x, unit.y}.IsCore();
        if (commandClass < 0 || atCore) commandClass = unit.typeIndex - kCommandTypeFirst;
        if (atCore) break;
    }
    if (commandClass < 0) {
        commandClass = 0;
        changed = true;
    }
    while (commandClass > 0 && CommandClassCost(commandClass) >= budget) {
        --commandClass;
        changed = true;
    }
    budget -= CommandClassCost(commandClass);
    const UnitType* commandType = UnitTypeAt(kCommandTypeFirst + commandClass);
    image->commandRange = commandType ? commandType->typeParams[0] : 0.0f;
    // 4, 5.
    if (TrimDesignHexes(image, &budget)) changed = true;
    if (TrimDesignUnits(image, commandClass, &budget)) changed = true;
    // 6.
    image->designValue = budget;
    if (correct && changed && !keep) ResetDesignToMinimal(image);
    return changed ? 1 : 0;
}

}  // namespace velmora
