#include "network/wire_type_table.h"

#include <algorithm>
#include <iterator>

namespace velmora {

const uint32_t WireTypeTable::kReserved[kReservedCount] = {
    0x3, 0x5, 0x7, 0x21, 0x31, 0x101, 0x102, 0x103, 0x3, 0x5, 0x20, 0x21, 0x484B,
};

WireTypeTable::WireTypeTable() {
    // Only the low bytes count: sorted and without repeats.
    uint8_t reserved[kReservedCount];
    for (int32_t i = 0; i < kReservedCount; ++i) reserved[i] = uint8_t(kReserved[i] & 0xFF);
    std::sort(reserved, reserved + kReservedCount);
    const int32_t distinct = int32_t(std::unique(reserved, reserved + kReservedCount) - reserved);

    std::fill(std::begin(indexOf_), std::end(indexOf_), int16_t(-1));
    int32_t next = 0;
    uint32_t candidate = 0;
    while (candidate <= 255 && count_ < 256) {
        while (next < distinct && candidate == reserved[next]) {
            ++candidate;
            ++next;
        }
        if (candidate > 255) break;
        bytes_[count_] = uint8_t(candidate);
        if (candidate < 128) indexOf_[candidate] = int16_t(count_);
        ++count_;
        ++candidate;
    }
}

const WireTypeTable& WireTypeTable::Shared() {
    // A function-local static is built exactly once even when several
    // threads ask for it at the same time.
    static const WireTypeTable table;
    return table;
}

WireType GetWireType(MessageIndex index) { return WireTypeTable::Shared().At(index); }

}  // namespace velmora
