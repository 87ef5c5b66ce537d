/*
 * Keeps rectangle pairs for all pages in two flat arrays, one block of capacity_ slots per page,
 * with a fill count for each page. Add appends to a block and Flush replays it backwards, then
 * resets the count without touching the slots.
 */
#include "gui/surface/dirty_table.h"

#include <algorithm>

#include "gui/surface/gui_display.h"
#include "gui/surface/gui_fatal.h"
#include "gui/surface/surface_copy.h"

namespace velmora {

namespace {
constexpr uint32_t kFlushBltFlags = DDBLT_WAIT | DDBLT_KEYSRC;
}  // namespace

// The page count is fixed here, so a later change of FlipPageCount does not resize the table. With
// capacity 4, pair 2 of page 1 sits in slot 6.
DirtyTable::DirtyTable(int32_t capacity)
    : capacity_(std::max(capacity, 0)),
      counts_(size_t(std::max(FlipPageCount, 1)), 0),
      src_(counts_.size() * size_t(capacity_)),
      dst_(counts_.size() * size_t(capacity_)) {}

int32_t DirtyTable::Count(int page) const { return PageValid(page) ? counts_[size_t(page)] : 0; }

void DirtyTable::Add(const DisplayRect* dst, int8_t page, const DisplayRect* src) {
    if (!dst) return;
    if (!PageValid(page)) {
        GuiFatalError("BAD DirtyTable page number");
        return;
    }
    int32_t& count = counts_[size_t(page)];
    // The last slot is never used: a page holds capacity - 1 pairs.
    if (count + 1 >= capacity_) {
        GuiFatalError("ERROR: DirtyTable Overflow");
        return;
    }
    dst_[Slot(page, count)] = *dst;
    src_[Slot(page, count)] = src ? *src : *dst;
    ++count;
}

void DirtyTable::Flush(Surface* source, int8_t page) {
    if (!PageValid(page)) {
        GuiFatalError("BAD DirtyTable page number");
        return;
    }
    int32_t& count = counts_[size_t(page)];
    for (int32_t i = count - 1; i >= 0; --i) {
        DisplayRect dst = dst_[Slot(page, i)];
        const DisplayRect& src = src_[Slot(page, i)];
        // Without a source or back surface the pairs are skipped, yet the count is still reset
        // below.
        if (!source || !GuiBackSurface) continue;
        if (GuiSoftwareBlit)
            SurfaceCopy(source, src, GuiBackSurface, dst, kCopyColourKey);
        else
            LastDrawResult = GuiBackSurface->Blt(&dst, source, &src, kFlushBltFlags, nullptr);
    }
    count = 0;
}

}  // namespace velmora
