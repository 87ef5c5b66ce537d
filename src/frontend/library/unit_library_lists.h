// The unit library's lists: the unit types by category (attack, defence,
// energy, movement, VuveziDuzi, all, and the types new in the current
// career mission), the kept choice of each list between visits, the
// statistics lines of a type and its picture.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "frontend/front_end_state.h"
#include "game/unit_type.h"

namespace velmora {

inline constexpr int kLibraryCategories = 7;
// Every type of the table and the null that ends the list.
inline constexpr int kLibraryListCapacity = kUnitTypeCount + 1;
inline constexpr float kNeverAvailable = 11.0f;
inline constexpr int kArmoredWallKind = 123;

enum : int {
    kLibraryAttack = 0,
    kLibraryDefense = 1,
    kLibraryEnergy = 2,
    kLibraryMovement = 3,
    kLibraryVuvezi = 4,
    kLibraryAll = 5,
    kLibraryNew = 6,
};

const char* LibraryCategoryName(int category);   // "ATTACK UNITS", ...
const char* LibraryTabTooltip(int category);     // "Attack Units", ...

struct LibraryLists {
    const UnitType* entries[kLibraryCategories][kLibraryListCapacity] = {};
    int32_t count[kLibraryCategories] = {};
    int32_t newCount = 0;
};

// Mode 0 (main menu) lists every type available at all; mode 1 (career)
// only those the mission allows, and "New Units" those it adds to the
// mission before. A mission outside the table lists as mode 0 with none
// new; the first mission has no mission before, so all it lists are new.
void BuildLibraryLists(const UnitType* table, int typeCount, int mode, uint16_t mission, LibraryLists* out);

// The name a type is listed under ("ARMORED WALL" for the armoured wall).
std::string LibraryUnitName(const UnitType& type);

// A kept choice fitted to lists that may have been built for another mode
// or mission: each selection and first row clamped to its list (-1 when
// empty); in mode 0 "New Units" gives way to "All Units" and no selection
// is left at -1 in a list with entries.
UnitLibraryState FitLibraryChoice(const UnitLibraryState& kept, const LibraryLists& lists, int mode);

// The statistics of a type in the standard order, as (name, value), the
// fields that do not apply left out.
std::vector<std::pair<std::string, std::string>> LibraryStatLines(const UnitType& type);

// The picture of a kind: the art block (1 "UnitArt1", 2 "UnitArt2") and
// the label there; block 0 when the kind has no picture or the table's
// number is out of range.
struct LibraryPicture {
    int block = 0;
    int label = -1;
};
LibraryPicture LibraryPictureOf(int kind, const std::vector<int16_t>& pictureNumbers, int pictureCount);

}  // namespace velmora
