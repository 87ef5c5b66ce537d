// The rectangle lists of the video player and their merge.
//
// Each frame the player copies to the back buffer the rectangles that
// changed in this frame and in the frame before (the back buffer still holds
// the frame before the last one). The merge joins the two lists into fewer,
// larger rectangles where joining wastes little area.
#pragma once

#include <cstdint>

#include "host/video/host_video.h"

namespace velmora {

inline constexpr int kVideoRectListSize = 256;

// Merges current (first) and previous into merged (capacity entries) and
// returns the count, or -1 when the result needs more than capacity
// entries (the caller then copies the whole frame). Both inputs must hold
// at least one rectangle; they are not changed.
//
// A working rectangle C starts as current[0]. For each other rectangle,
// every unused one is scanned (current list first) for the least waste:
// area(bounding box of C and R) - area(C) - area(R) + overlap, as unsigned
// 32-bit, first of equals winning, 0 ending the scan. C grows to the box
// when the waste is 0 or the box's area / waste exceeds 19; otherwise C is
// emitted and the kept R becomes C. The last C is emitted at the end.
int MergeVideoRects(const VideoRect* current, int currentCount, const VideoRect* previous,
                    int previousCount, VideoRect* merged, int capacity);

}  // namespace velmora
