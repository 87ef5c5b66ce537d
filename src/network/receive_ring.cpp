/*
 * Allocates the block and frames messages whose data already lies at NextData.
 */
#include "network/receive_ring.h"

#include "platform/base/byte_io.h"

namespace velmora {

// No record is shorter than 10 bytes, so the offsets of a full block fit.
ReceiveRing::ReceiveRing() : block_(kSize) { offsets_.reserve(kSize / kRecordOverhead); }

void ReceiveRing::Commit(uint32_t from, uint32_t to, uint32_t size) {
    uint8_t* p = block_.data() + used_;
    StoreU32LE(p, from);
    StoreU32LE(p + 4, to);
    StoreU16LE(p + 8 + size, uint16_t(size + kRecordOverhead));
    used_ += size + kRecordOverhead;
    ++count_;
}

}  // namespace velmora
