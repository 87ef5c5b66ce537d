// Changed screen areas of the interface: the rectangle record of the
// dirty-rectangle lists, and the two operations on fixed-capacity lists
// that the screen manager builds its frame on (merging and cutting).
#pragma once

#include <cstdint>

namespace velmora {

// x, y, width, height in screen pixels. A rectangle with a width below 1
// never takes part in merging.
struct DirtyRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    friend bool operator==(const DirtyRect&, const DirtyRect&) = default;
};

// The smallest rectangle holding every rectangle of width and height at
// least 1 in both lists; {0, 0, 0, 0} when there is none.
DirtyRect BoundingDirtyRect(const DirtyRect* a, int32_t n, const DirtyRect* b = nullptr, int32_t m = 0);

// Merges list a (n) with list b (m): rectangles are joined while their
// bounding box wastes less than about a twentieth of its area. With n 0 the
// result is b itself (m), with m 0 it is a itself (n); otherwise it is built
// in out (at most capacity rectangles). A result that would pass capacity
// (or inputs of more than 256 rectangles) becomes the one bounding box of
// both lists, so no area is lost; with a hole (the 3D view, drawn anew every
// frame) it becomes that box with the hole cut out and the bounding box of
// what lay in the hole (CollapseDirtyRects). The inputs are not changed.
// Sets *result and returns the result count.
int32_t MergeDirtyRects(const DirtyRect* a, int32_t n, const DirtyRect* b, int32_t m, DirtyRect* out,
                        int32_t capacity, const DirtyRect** result, const DirtyRect* hole = nullptr);

// Lists a (n) and b (m) as at most five rectangles covering them: their
// bounding box with the hole cut out (up to four pieces) and the bounding
// box of their parts inside the hole, so a collapsed list copies no more of
// the hole than the list itself did. Without a hole, or when the pieces do
// not fit capacity, the one bounding box. Returns the count written to out.
int32_t CollapseDirtyRects(const DirtyRect* a, int32_t n, const DirtyRect* b, int32_t m, const DirtyRect* hole,
                           DirtyRect* out, int32_t capacity);

// Cuts s out of every rectangle of list (count, in place, at most capacity
// rectangles) that touches or overlaps it, replacing it by the parts above,
// below, left and right of s; scratch (scratchCapacity) holds the pieces.
// When the pieces would pass either capacity the list becomes its bounding
// box with s cut out. Returns the new count.
int32_t SubtractDirtyRect(DirtyRect* list, int32_t count, int32_t capacity, const DirtyRect& s, DirtyRect* scratch,
                          int32_t scratchCapacity);

}  // namespace velmora
