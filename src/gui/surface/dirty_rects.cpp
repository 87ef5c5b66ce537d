/*
 * Drops empty rectangles and picks the page before calling DirtyTable. The null source makes each
 * rectangle its own source. FlipPageIndex is read at the call, so stepping it changes which page
 * is meant.
 */
#include "gui/surface/dirty_rects.h"

#include "gui/surface/gui_display.h"

namespace velmora {

namespace {
bool Empty(const DisplayRect& r) { return r.right <= r.left || r.bottom <= r.top; }
}  // namespace

void AddToCurrentPage(DirtyTable& table, const DisplayRect& r) {
    if (!Empty(r)) table.Add(&r, int8_t(FlipPageIndex), nullptr);
}

void AddToEveryPage(DirtyTable& table, const DisplayRect& r) {
    if (Empty(r)) return;
    for (int page = 0; page < table.PageCount(); ++page) table.Add(&r, int8_t(page), nullptr);
}

void FlushCurrentPage(DirtyTable& table, Surface* source) { table.Flush(source, int8_t(FlipPageIndex)); }

}  // namespace velmora
