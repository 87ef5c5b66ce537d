// What the check routines of the saved records compare counts and ids
// with: the header's counts of each kind of saved object. A check takes
// a record body and these, and touches nothing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora {

struct SaveRecordLimits {
    uint32_t forts = 0;          // fortress ids below this
    uint32_t units = 0;          // unit ids below this
    uint32_t movingObjects = 0;  // moving-object ids below this
    uint32_t worldObjects = 0;   // world-object ids below this
    uint32_t treeItems = 0;      // tree-item ids below this
    uint32_t views = 4;          // views of the interface's table (tree items' view index)
};

// A record check: true when the body may be unpacked.
using SaveRecordCheck = bool (*)(const uint8_t* body, size_t size, const SaveRecordLimits& limits);

}  // namespace velmora
