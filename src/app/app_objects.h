// The front end's and the 2D toolkit's objects that start-up creates and
// the final teardown deletes.
#pragma once

#include "gui/gui_objects.h"

namespace velmora {

// The four string-list pages (ScrubStringLists) live with their loader
// (gui/menu/scrub_string_lists.h).

// Zeroes the 17 art-block slots.
void ClearArtBlockSlots();
// Constructs 15 of the art-block slots (the other two are filled later by
// the screens that own them).
void ConstructArtBlockSlots();
// Releases the contents of all 17 slots.
void ReleaseArtBlockSlots();
// Loads string-list pages 0-3 (a missing file is fatal) and creates the dirty table, the chat text line,
// the last set-up record and the unit library state. A failed allocation
// leaves its global null.
void CreateAppObjects();
// Frees the string lists, the art-block slots, the shell objects, the last
// set-up, the unit library state, the chat text line and the dirty table.
void ReleaseAppObjects();

}  // namespace velmora
