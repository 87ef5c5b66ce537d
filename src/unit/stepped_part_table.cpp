// The built-in table of the model part each unit steps every tick, by its
// model index: the command units raise their mast (part 16), a few others
// extend one part; most step none (-1).
#include "unit/unit_update.h"

namespace velmora {

const int8_t kSteppedPartTable[kStepPartModelCount] = {
    -1, -1, -1, -1, -1, -1, -1, -1, 16, 16, 16, 16, 16, -1,  // 0..13
    -1, -1, -1, -1, -1, -1, 5, 5, -1, -1, -1, -1, -1, -1,  // 14..27
    -1, -1, -1, -1, -1, 2, -1, -1, -1, -1, -1, -1, -1, 3,  // 28..41
    -1, -1, -1, -1, -1, -1, 4, -1, -1, -1, -1, -1, -1, -1,  // 42..55
    -1, -1, -1, -1, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 56..69
    -1, -1, -1, -1, -1, -1, -1, 6, -1, -1, -1, -1, -1, -1,  // 70..83
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 84..97
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 98..111
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 112..125
};

int SteppedPartForModel(int modelIndex) {
    return (modelIndex >= 0 && modelIndex < kStepPartModelCount) ? kSteppedPartTable[modelIndex] : -1;
}

}  // namespace velmora
