// End to end: two machines on 127.0.0.1 carry the session layer's framed
// records over the real session service. The sender bundles sequenced and
// plain messages from its record arena; the receiver reads the bundles,
// drops a repeated sequence as a duplicate, and answers with a multi-ack
// that the sender reads back.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "../host/net/session_test_support.h"
#include "host/net/net_service_config.h"
#include "network/net_id_counters.h"
#include "network/net_message_record.h"
#include "network/pending_acks.h"
#include "network/received_sequence_set.h"
#include "network/wire_framing.h"
#include "network/wire_type_table.h"

namespace velmora {
namespace {

using namespace velmora::testing;

TEST(SessionRecordsEndToEndTest, FramedRecordsTravelBetweenTwoSessions) {
    NetServiceConfig config;
    config.searchPortBase = FreeUdpPorts(2);
    config.searchPortCount = 2;
    config.loopbackOnly = true;
    SetNetServiceConfig(config);
    Event hostEvent, clientEvent;
    IDirectPlay2* host = CreateService(kTcpProviderGuid);
    IDirectPlay2* client = CreateService(kTcpProviderGuid);
    DPID hostId = 0, clientId = 0;
    ASSERT_EQ(HostSession(host, "Records", &hostId, &hostEvent), DP_OK);
    auto found = FindSessions(client, nullptr, 1000);
    ASSERT_EQ(found.size(), 1u);
    ASSERT_EQ(JoinSession(client, found[0], &clientId, &clientEvent, "Client"), DP_OK);
    ReceiveUntil(host, AtLeast(1));

    DPCAPS caps;
    ASSERT_EQ(client->GetCaps(&caps, 0), DP_OK);
    const uint32_t maxMessage = caps.dwMaxBufferSize;
    // The client is row 1: its sequence numbers carry row 1 in the top bits.
    NetIdCounters counters;
    RecordArena arena;
    const uint8_t gameType = GetWireType(30);
    std::vector<NetMessageRecord> records;
    for (uint8_t i = 0; i < 6; ++i) {
        const uint8_t payload[3] = {i, uint8_t(i * 2), uint8_t(i * 3)};
        const bool sequenced = i % 2 == 0;
        records.push_back(NetMessageRecord::Build(arena, gameType, sequenced, sequenced ? counters.Next(1) : 0,
                                                  payload, 3));
        ASSERT_TRUE(records.back());
    }
    // Two bundles of 80% of the largest message; the second repeats the
    // first sequenced record (a resend that crossed its ack).
    std::vector<uint8_t> bundle(maxMessage * 80 / 100);
    BundleWriter writer;
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_TRUE(writer.Begin(bundle.data(), bundle.size()));
        for (int i = pass * 3; i < pass * 3 + 3; ++i)
            ASSERT_TRUE(writer.Append(records[size_t(i)].Message(), records[size_t(i)].Length()));
        if (pass == 1) {
            ASSERT_TRUE(writer.Append(records[0].Message(), records[0].Length()));
        }
        // 0, or the guaranteed messages still unacknowledged on the link.
        ASSERT_GE(client->Send(clientId, hostId, DPSEND_GUARANTEED, bundle.data(), uint32_t(writer.Used())), 0);
    }
    for (NetMessageRecord& r : records) r.Free(arena);
    EXPECT_EQ(arena.FreeBlockCount(), 1u);

    // The host's side.
    auto got = ReceiveUntil(host, AtLeast(2));
    ASSERT_EQ(got.size(), 2u);
    ReceivedSequenceSet seen;
    PendingAcks acks(AcksPerMessage(maxMessage));
    std::vector<uint8_t> handled;
    int duplicates = 0;
    for (const Received& m : got) {
        EXPECT_EQ(m.from, clientId);
        std::vector<BundleEntry> entries;
        ASSERT_TRUE(ReadBundle(m.data.data(), m.data.size(), &entries));
        for (const BundleEntry& e : entries) {
            WireMessageView v;
            ASSERT_TRUE(ReadWireMessage(e.message, e.length, &v));
            EXPECT_EQ(WireTypeTable::Shared().IndexOf(v.wireType), 30);
            if (v.sequenced) {
                EXPECT_EQ(NetIdCounters::RowOf(v.sequence), 1);
                if (!acks.Contains(1, v.sequence)) acks.Add(1, v.sequence);
                if (!seen.Record(v.sequence)) {
                    ++duplicates;
                    continue;
                }
            }
            ASSERT_EQ(v.payloadLength, 3u);
            handled.push_back(v.payload[0]);
        }
    }
    EXPECT_EQ(handled, (std::vector<uint8_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(duplicates, 1);
    uint8_t ack[kAckSize];
    size_t ackLength = 0;
    const uint8_t* ackMessage = acks.Message(1, ack, &ackLength);
    ASSERT_EQ(ackLength, 3u + 4 * 3);
    ASSERT_GE(host->Send(hostId, clientId, DPSEND_GUARANTEED, ackMessage, uint32_t(ackLength)), 0);

    auto back = ReceiveUntil(client, AtLeast(1));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].from, hostId);
    std::vector<uint32_t> acked;
    ASSERT_TRUE(ReadMultiAck(back[0].data.data(), back[0].data.size(), &acked));
    EXPECT_EQ(acked, (std::vector<uint32_t>{(1u << 28) + 1, (1u << 28) + 2, (1u << 28) + 3}));
    client->Release();
    host->Release();
    SetNetServiceConfig(NetServiceConfig{});
}

}  // namespace
}  // namespace velmora
