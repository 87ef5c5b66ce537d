// The messages a machine's own game hands its session, as the session reads
// them to let a newer state take an older one's place: an object's state
// (unreliable) and a structure's health state (reliable), in its queues and
// in its bundles, while the service refuses some sends as busy. Each record
// is read on its own as a wire message first: one the readers take must be
// of the layout they name; then it is sent. Afterwards every record still
// in the arena belongs to a queued entry, and nothing is left once
// everything went.
//
// Input: records {u8 flags, u8 milliseconds to advance, u16 length, length
// bytes: a wire message, its type byte first}. Flags: bit 0 reliable, bits
// 1-2 the destination (all others, row 1, row 2, rows 1 and 3 at level 2),
// bit 3 the service refuses the next send as busy.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "fake_host_session.h"
#include "network/fake_direct_play.h"
#include "network/net_session.h"
#include "network/superseding_state.h"
#include "network/world_object_messages.h"
#include "platform/base/byte_io.h"
#include "platform/base/clock.h"

namespace {

using namespace velmora;

void CheckReaders(const uint8_t* message, size_t length) {
    uint64_t key = 0;
    uint32_t order = 0;
    const bool state = ReadSupersedingState(message, length, &key, &order);
    if (state && (message[0] & kSequencedBit)) std::abort();
    if (!ReadNewestReliableState(message, length, &key, &order)) return;
    if (state || length != kSequencedHeader + kHealthStatePayload) std::abort();
    if (message[0] != (GetWireType(kHealthStateIndex) | kSequencedBit)) std::abort();
    if (key != ((uint64_t(message[0]) << 32) | LoadU32LE(message + kSequencedHeader))) std::abort();
    if (order != LoadU32LE(message + kSequencedHeader + 4)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ManualClock clock(70000);
    SetClock(&clock);
    {
        velmora::testing::FakeDirectPlay dp;
        const std::unique_ptr<NetSession> session = fuzz::OpenHostOfThree(dp, &clock);
        const PlayerMask masks[4] = {session->Players().GroupMask(2), RowLevelMask(1, 3), RowLevelMask(2, 1),
                                     RowLevelMask(1, 2) | RowLevelMask(3, 2)};
        size_t at = 0;
        while (at + 4 <= size) {
            const uint8_t flags = data[at];
            const uint8_t step = data[at + 1];
            size_t length = size_t(data[at + 2]) | (size_t(data[at + 3]) << 8);
            at += 4;
            if (length > size - at) length = size - at;
            const uint8_t* message = data + at;
            at += length;
            if (length == 0) continue;
            CheckReaders(message, length);
            // What the session is handed: the type and the payload after
            // the header the session writes itself.
            const bool reliable = flags & 1;
            const size_t header = (message[0] & kSequencedBit) ? kSequencedHeader : kUnsequencedHeader;
            if (length < header) continue;
            if (flags & 8) dp.results.push_back(DPERR_BUSY);
            NetSend(session.get(), masks[(flags >> 1) & 3], WireType(message[0] & 0x7F), message + header,
                    length - header, reliable, nullptr);
            clock.Advance(step);
            NetPump(session.get());
        }
        // Everything goes and is acknowledged by no one: only the reliable
        // messages still wait.
        dp.results.clear();
        for (int i = 0; i < 20; ++i) {
            clock.Advance(50);
            NetPump(session.get());
        }
        if (session->UnreliablePoolInUse() != 0) std::abort();
        if (session->QueuedResends() != session->ResendPoolInUse()) std::abort();
        if (session->QueuedResends() == 0 && session->Arena().UsedBlockCount() != 0) std::abort();
    }
    SetClock(nullptr);
    return 0;
}
