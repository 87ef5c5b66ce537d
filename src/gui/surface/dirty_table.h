// DirtyTable: per page of the flip chain, the rectangles still to be copied
// from the 2D work surface to the back surface, so that a rectangle drawn
// while one page was the back buffer is copied again when the other page
// comes round.
#pragma once

#include <cstdint>
#include <vector>

#include "host/display/surface.h"

namespace velmora {

class DirtyTable {
public:
    // The number of pages is the display's flip page count now. A page
    // holds at most capacity - 1 pairs.
    explicit DirtyTable(int32_t capacity);
    DirtyTable(const DirtyTable&) = delete;
    DirtyTable& operator=(const DirtyTable&) = delete;

    // Appends a pair to the page; a null destination does nothing, a null
    // source stands for the destination rectangle. A page outside the
    // table and a full page are fatal ("BAD DirtyTable page number",
    // "ERROR: DirtyTable Overflow"); nothing is added then.
    void Add(const DisplayRect* dst, int8_t page, const DisplayRect* src);
    // Copies the page's pairs from source to the display's back surface,
    // last added first, with the source colour key (Blt, or SurfaceCopy
    // when blitting in software), and empties the page.
    void Flush(Surface* source, int8_t page);

    int32_t Capacity() const { return capacity_; }
    int32_t PageCount() const { return int32_t(counts_.size()); }
    int32_t Count(int page) const;
    const DisplayRect& Destination(int page, int i) const { return dst_[Slot(page, i)]; }
    const DisplayRect& Source(int page, int i) const { return src_[Slot(page, i)]; }

private:
    bool PageValid(int page) const { return page >= 0 && page < PageCount(); }
    size_t Slot(int page, int i) const { return size_t(page) * size_t(capacity_) + size_t(i); }

    int32_t capacity_;
    std::vector<int32_t> counts_;
    std::vector<DisplayRect> src_;
    std::vector<DisplayRect> dst_;
};

}  // namespace velmora
