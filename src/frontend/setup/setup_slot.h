// One player slot's fortress record of the set-up: laid out as an entry of
// the fortress lists, so that a list entry (a random pick, the file
// dialog's choice) is copied into a slot whole.
#pragma once

#include <cstdint>
#include <cstring>

#include "gui/menu/menu_list_entry.h"

namespace velmora {

using SetupSlot = MenuListEntry;

// Classes beyond the named ones (0..4).
inline constexpr int32_t kSetupClassNone = 6;    // no fortress chosen
inline constexpr int32_t kSetupClassRandom = 7;  // picked when the game starts

// A copy of an entry that keeps none of its list links.
inline void CopySetupSlot(SetupSlot* to, const SetupSlot& from) {
    to->kind = from.kind;
    std::memcpy(to->path, from.path, sizeof to->path);
    std::memcpy(to->name, from.name, sizeof to->name);
    std::memcpy(to->description, from.description, sizeof to->description);
    to->path[sizeof to->path - 1] = to->name[sizeof to->name - 1] = to->description[sizeof to->description - 1] = 0;
    to->time = from.time;
    to->previous = to->next = nullptr;
}

inline void ClearSetupSlot(SetupSlot* slot) { *slot = SetupSlot{}; }

}  // namespace velmora
