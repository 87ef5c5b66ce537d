// Datagrams from anyone (the service's own sender 0 included) through a
// session's drain step and pump, as the host of three players or as a
// client that has its table: bundles, acknowledgements, the player table's
// messages, system messages. Afterwards every record still in the arena
// belongs to a queued entry.
//
// Input: one flags byte (bit 0: client, bit 1: bundling off), then records
// {u8 sender, u8 milliseconds to advance, u16 length, length bytes}.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "network/fake_direct_play.h"
#include "network/net_session.h"
#include "network/player_table_messages.h"
#include "platform/base/clock.h"
#include "support/net_message_writer.h"

namespace {

using namespace velmora;
using velmora::testing::FakeDirectPlay;

DPID Sender(uint8_t selector) {
    switch (selector % 8) {
    case 0: return 0;
    case 1: return 0x101;
    case 2: return 0x102;
    case 3: return 0x103;
    case 4: return 0x104;
    case 5: return 0x105;
    case 6: return 0x10000000u | selector;
    default: return 0xFFFFFFFFu;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // The table messages' readers on their own.
    PlayerDataMessage d;
    PlayerNameMessage n;
    PlayerTableMessage t;
    ReadPlayerDataMessage(data + 1, size - 1, &d);
    ReadPlayerNameMessage(data + 1, size - 1, &n);
    if (ReadPlayerTableMessage(data + 1, size - 1, &t) && (t.rowCount != 4 || t.usedCount > 4)) std::abort();

    ManualClock clock(70000);
    SetClock(&clock);
    {
        FakeDirectPlay dp;
        const bool client = data[0] & 1;
        dp.localId = client ? 0x102 : 0x101;
        auto session = std::make_unique<HostingNetSession>(&dp, nullptr, &clock, NetSession::ReceiveMode::kInline);
        DPSESSIONDESC2 desc;
        if (!session->Open(desc, !client, "Me", "Me")) std::abort();
        if (data[0] & 2) session->MutableLink().bundling = false;
        if (client) {
            dp.Deliver(0x101, velmora::testing::NetSequencedMessage(
                                  velmora::testing::kNetPlayerTableType, 1,
                                  velmora::testing::NetPlayerTable(
                                      1, 4, 4, {{0x101, "Host"}, {0x102, "Me"}, {0x103, "B"}, {0x104, "C"}})));
        } else {
            dp.Join(0x102, "A");
            dp.Join(0x103, "B");
            dp.Join(0x104, "C");
        }
        NetPump(session.get());
        size_t at = 1;
        int records = 0;
        while (at + 4 <= size) {
            const DPID from = Sender(data[at]);
            const uint8_t step = data[at + 1];
            size_t length = size_t(data[at + 2]) | (size_t(data[at + 3]) << 8);
            at += 4;
            if (length > size - at) length = size - at;
            dp.Deliver(from, std::vector<uint8_t>(data + at, data + at + length));
            at += length;
            clock.Advance(step);
            if (++records % 4 == 0) NetPump(session.get());
        }
        NetPump(session.get());
        clock.Advance(5000);
        NetPump(session.get());
        if (session->QueuedResends() == 0 && session->UnreliablePoolInUse() == 0 &&
            session->Arena().UsedBlockCount() != 0)
            std::abort();
        if (session->QueuedResends() != session->ResendPoolInUse()) std::abort();
    }
    SetClock(nullptr);
    return 0;
}
