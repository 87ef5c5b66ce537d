/*
 * Sorts the unit types into the library's seven lists and supplies the texts, statistics and
 * picture numbers shown for them. BuildLibraryLists walks the table once, and a type can land in
 * its class list, in the list of all and in the list of new ones. The lists hold pointers into the
 * table, so it must outlive them and stay in place. FitLibraryChoice makes a choice kept from
 * other lists usable with these.
 */
#include "frontend/library/unit_library_lists.h"

#include <algorithm>

#include <iterator>

#include "game/mission_table.h"
#include "game/unit_data.h"
#include "gameui/hud/unit_type_fields.h"

namespace velmora {

namespace {

const char* const kNames[kLibraryCategories] = {"ATTACK UNITS",     "DEFENSE UNITS", "ENERGY UNITS", "MOVEMENT UNITS",
                                                "VUVEZIDUZI UNITS", "ALL UNITS",     "NEW UNITS"};
const char* const kTips[kLibraryCategories] = {"Attack Units",     "Defense Units", "Energy Units", "Manuever Units",
                                               "VuveziDuzi Units", "All Units",     "New Units"};
// The build class (low three bits of the category byte) of each of the
// first five lists.
constexpr int kBuildClassOf[5] = {1, 4, 2, 3, 5};

// The names of the standard field list, in its order.
const char* const kStatNames[kUnitFieldListLength] = {
    "TECH LEVEL",      "COST ROCK",         "COST ORE",          "COST CRYSTAL",     "HIT POINTS",
    "SHIELD STRENGTH", "REPAIR STRENGTH",   "THRUST STRENGTH",   "ROTATION STRENGTH", "ENERGY DEMAND",
    "ENERGY SUPPLY",   "ENERGY CAPACITY",   "ATTACK DAMAGE",     "ATTACK RANGE",     "ATTACK ANGLE",
    "ACTION DELAY",    "ACTION ENERGY",     "ENERGY THRESHOLD",  "PROJECTILE DAMAGE", "PROJECTILE SPEED"};

bool NeverListed(int kind) { return kind >= 120 && kind <= 125 && kind != kArmoredWallKind; }

// The last slot stays null to end the list, so a full list drops further types.
void Add(LibraryLists* out, int category, const UnitType* type) {
    int32_t& n = out->count[category];
    if (n < kLibraryListCapacity - 1) out->entries[category][n++] = type;
}

}  // namespace

const char* LibraryCategoryName(int c) { return c >= 0 && c < kLibraryCategories ? kNames[c] : ""; }
const char* LibraryTabTooltip(int c) { return c >= 0 && c < kLibraryCategories ? kTips[c] : ""; }

void BuildLibraryLists(const UnitType* table, int typeCount, int mode, uint16_t mission, LibraryLists* out) {
    *out = LibraryLists{};
    if (!table) return;
    MissionTableRow row, previous;
    // row may be read only when career is true, so each use of it tests career first; the same
    // goes for previous and havePrevious.
    const bool career = mode == 1 && GetMissionTableRow(mission, &row);
    // Without the test for mission 0 the subtraction would wrap to 65535.
    const bool havePrevious = career && mission > 0 && GetMissionTableRow(uint16_t(mission - 1), &previous);
    for (int i = 0; i < std::min(typeCount, kUnitTypeCount); ++i) {
        const UnitType& t = table[i];
        if (NeverListed(t.unitClass) || t.techLevel >= kNeverAvailable) continue;
        if (career && t.techLevel > row.careerValue) continue;
        // Only the low three bits count: a category of 10 gives 2, which is the energy list.
        const int buildClass = t.category & 7;
        for (int c = 0; c < 5; ++c)
            if (buildClass == kBuildClassOf[c]) Add(out, c, &t);
        // Classes 6 and 7 are no fortress's units; the command towers of
        // class 0 have no tab of their own but are listed with all others.
        if (buildClass == 6 || buildClass == 7) continue;
        Add(out, kLibraryAll, &t);
        // With a value of 5 now and 3 before, tech level 4 is new, 3 is listed but not new, and 6
        // was skipped above.
        if (career && (!havePrevious || t.techLevel > previous.careerValue)) {
            Add(out, kLibraryNew, &t);
            ++out->newCount;
        }
    }
}

std::string LibraryUnitName(const UnitType& type) {
    if (type.unitClass == kArmoredWallKind) return "ARMORED WALL";
    return UnitTypeName(type, 0);
}

UnitLibraryState FitLibraryChoice(const UnitLibraryState& kept, const LibraryLists& lists, int mode) {
    UnitLibraryState fit = kept;
    for (int c = 0; c < kLibraryCategories; ++c) {
        const int32_t n = lists.count[c];
        // An empty list is handled apart, because clamping to n - 1 = -1 could put the upper bound
        // below the lower.
        if (n == 0) {
            fit.selected[c] = -1;
            fit.first[c] = 0;
            continue;
        }
        // A kept 7 in a list of 5 becomes 4; mode 1 lets -1, no selection, stand.
        fit.selected[c] = std::clamp(kept.selected[c], mode == 0 ? 0 : -1, n - 1);
        fit.first[c] = std::clamp(kept.first[c], 0, n - 1);
    }
    if (fit.current < 0 || fit.current >= kLibraryCategories) fit.current = mode == 0 ? kLibraryAll : kLibraryNew;
    if (mode == 0 && fit.current == kLibraryNew) fit.current = kLibraryAll;
    return fit;
}

std::vector<std::pair<std::string, std::string>> LibraryStatLines(const UnitType& type) {
    std::vector<std::pair<std::string, std::string>> lines;
    // Names and fields share the index, so kStatNames must keep the order of kUnitFieldList.
    for (int i = 0; i < kUnitFieldListLength && kUnitFieldList[i] != kUnitFieldListEnd; ++i) {
        char value[64];
        if (FormatUnitTypeField(type, kUnitFieldList[i], value, sizeof value)) lines.emplace_back(kStatNames[i], value);
    }
    return lines;
}

LibraryPicture LibraryPictureOf(int kind, const std::vector<int16_t>& numbers, int pictureCount) {
    constexpr int kFirstBlockPictures = 57;
    if (kind < 0 || size_t(kind) >= numbers.size()) return {};
    const int n = numbers[size_t(kind)];
    if (n < 0 || n >= pictureCount) return {};
    // The label is not counted anew in the second block: picture 60 gives block 2, label 60.
    return LibraryPicture{n < kFirstBlockPictures ? 1 : 2, n};
}

}  // namespace velmora
