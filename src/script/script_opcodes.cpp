#include "script/script_step.h"

namespace velmora {

// clang-format off
const int8_t kScriptOpLength[kScriptOpcodeCount] = {
    3, 3, 1, 1, 1, 1,                      // 0-5 control
    11, 11, 11,                            // 6-8 script messages
    2, 3, 5, 3, 2, 3, 5, 7, 9, 11,         // 9-18 print
    5, 9, 17,                              // 19-21 random branches
    7, 9, 11, 13, 15, 17, 19,              // 22-28 switches
    5, 6, 8, 6, 4, 4, 4, 4, 4,             // 29-37 comparisons
    4, 5, 7, 5,                            // 38-41 set
    3, 3, 3, 3, 3, 4, 2, 2, 2, 2, 2,       // 42-52 references
    5, 6, 8, 6, 3, 3,                      // 53-58 arithmetic
    3, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,    // 59-70 tests
    6, 5, 6, 8,                            // 71-74 unary functions
    8, 7, 8, 10, 7, 8, 10, 6, 8, 12,       // 75-84 two-argument functions
    6, 6, 6, 6,                            // 85-88 distances
    2, 3, 5, 3, 1,                         // 89-93 waits
    6, 8, 5, 7, 6, 8, 5, 7,                // 94-101 create, no second text
    8, 10, 7, 9, 8, 10, 7, 9,              // 102-109 create, str second text
    7, 9, 6, 8, 7, 9, 6, 8,                // 110-117 create, tsel second text
    4, 3, 3, 3, 2, 3, 2,                   // 118-124 save, name object, masks
    2, 2, 2, 2, 1,                         // 125-129 movement
    2, 3, 3, 3,                            // 130-133 sounds
    2, 3, 5, 3, 2, 2, 2, 2, 2, 3, 2, 2, 2, 2, 2, 1, 1,  // 134-150 stack
};
// clang-format on

}  // namespace velmora
