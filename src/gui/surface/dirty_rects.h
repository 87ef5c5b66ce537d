// The dirty table as the screens use it: rectangles for the flip page that
// is the back buffer now, or for every page, and the current page copied.
#pragma once

#include "gui/surface/dirty_table.h"

namespace velmora {

// A rectangle drawn over the current page: copied again from the source
// when this page next comes round. An empty rectangle adds nothing.
void AddToCurrentPage(DirtyTable& table, const DisplayRect& r);
// A rectangle that changed on the source: each page copies it when it is
// the back buffer next. An empty rectangle adds nothing.
void AddToEveryPage(DirtyTable& table, const DisplayRect& r);
// Copies the current page's rectangles from the source and empties it.
void FlushCurrentPage(DirtyTable& table, Surface* source);

}  // namespace velmora
