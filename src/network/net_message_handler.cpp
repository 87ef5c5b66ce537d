/*
 * Orders handler bindings by key, lists the message numbers that get a handler, and maps each
 * number to the one whose handler object it shares.
 */
#include "network/net_message_handler.h"

namespace velmora {

int CompareHandlerEntries(const NetHandlerEntry& a, const NetHandlerEntry& b) {
    return a.key < b.key ? -1 : (a.key > b.key ? 1 : 0);
}

const MessageIndex kGameHandlerIndices[kGameHandlerCount] = {
    8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,                                  //
    28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43,                  //
    48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67,  //
    68, 69, 70,
};

MessageIndex HandlerFamily(MessageIndex index) {
    struct Family {
        MessageIndex first, last;
    };
    static constexpr Family kFamilies[] = {
        {28, 43}, {48, 49}, {50, 53}, {55, 56}, {60, 61}, {62, 63}, {64, 66}, {67, 68},
    };
    // 48 and 49 belong with 28..43, so 49 gives 28 and not 48; 51 gives 50, and 54, which lies in
    // no range, gives itself.
    for (const Family& f : kFamilies)
        if (index >= f.first && index <= f.last) return f.first == 48 ? 28 : f.first;
    return index;
}

}  // namespace velmora
