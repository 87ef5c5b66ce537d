// The information panel's modes and what its decision and drawing share.
#pragma once

#include <cstdint>

namespace velmora {

struct Fort;
struct UnitType;
class MenuTreeItem;

enum InfoPanelMode : int32_t {
    kInfoFort = 0,
    kInfoUnit = 1,
    kInfoMaintained = 2,
    kInfoWorldObject = 3,
    kInfoUnits = 4,
    kInfoOwnFort = 5,
    kInfoEmpty = 6,
    kInfoBuildPlacing = 7,
    kInfoBuildCosts = 8,
    kInfoBuildFields = 9,
    kInfoBuildHex = 10,
    kInfoBuildFortified = 11,
    kInfoDestroyHex = 12,
    kInfoRemoveUnit = 13,
    kInfoRemoveFortified = 14,
    kInfoRemoveNothing = 15,
};

// A fort whose units reach this many shows "MAX UNITS REACHED".
inline constexpr int32_t kInfoMaxUnits = 64;
// A maintained unit waits this long after it became available.
inline constexpr uint32_t kMaintainedWaitMs = 12000;
// V4 without a self-destruct running.
inline constexpr int32_t kNoSelfDestruct = 64;

namespace info {

// The fort of a fort item (null for another item).
Fort* FortOf(MenuTreeItem* item);
// The unit type the camera has chosen for the current category, or null.
const UnitType* BuildSelection();
// The fields of the standard list from the hit points on that apply.
int32_t PageFieldCount(const UnitType& type);

}  // namespace info
}  // namespace velmora
