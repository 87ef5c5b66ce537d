// A session on the counting service (fake_direct_play.h), draining inline,
// on a ManualClock: the host with the other players joined through the
// service's own join messages, or a client given its table by the host.
#pragma once

#include <memory>

#include "fake_direct_play.h"
#include "net_session_test_support.h"
#include "support/net_message_writer.h"

namespace velmora::testing {

inline constexpr DPID kHostId = 0x101;
inline constexpr DPID kAliceId = 0x102;
inline constexpr DPID kBobId = 0x103;
inline constexpr DPID kCarolId = 0x104;

struct FakeSession {
    explicit FakeSession(bool host, const DPCAPS& caps = DPCAPS{}) {
        SetClock(&clock);
        DeliveryLog::Shared().Clear();
        dp.caps = caps;
        dp.localId = host ? kHostId : kAliceId;
        if (host) session = std::make_unique<HostingNetSession>(&dp, RecordingHandlers(), &clock, NetSession::ReceiveMode::kInline);
        else session = std::make_unique<JoiningNetSession>(&dp, RecordingHandlers(), &clock, NetSession::ReceiveMode::kInline);
        DPSESSIONDESC2 desc;
        opened = session->Open(desc, host, host ? "Host" : "Alice", "long");
    }
    ~FakeSession() {
        session.reset();
        SetClock(nullptr);
    }
    NetSession* operator->() { return session.get(); }
    NetSession* get() { return session.get(); }

    // Host: Alice, Bob and Carol join.
    void JoinOthers() {
        dp.Join(kAliceId, "Alice");
        dp.Join(kBobId, "Bob");
        dp.Join(kCarolId, "Carol");
        NetPump(session.get());
    }
    // Client: the host's table (the given version) arrives, sequenced.
    void ReceiveTable(uint32_t version, std::vector<NetPlayerRow> rows, uint32_t sequence) {
        const uint16_t used = uint16_t(std::count_if(rows.begin(), rows.end(), [](const NetPlayerRow& r) { return r.id != 0; }));
        dp.Deliver(kHostId, NetSequencedMessage(kNetPlayerTableType, sequence, NetPlayerTable(version, 4, used, rows)));
        NetPump(session.get());
    }
    static std::vector<NetPlayerRow> FourRows() {
        return {{kHostId, "Host"}, {kAliceId, "Alice"}, {kBobId, "Bob"}, {kCarolId, "Carol"}};
    }
    // Every wire message sent to a player, bundles opened.
    std::vector<std::vector<uint8_t>> MessagesTo(DPID to) const {
        std::vector<std::vector<uint8_t>> out;
        for (const auto& s : dp.sent) {
            if (s.to != to || s.data.empty()) continue;
            std::vector<BundleEntry> entries;
            if ((s.data[0] & 0x7F) == kNetBundleType && ReadBundle(s.data.data(), s.data.size(), &entries)) {
                for (const BundleEntry& e : entries) out.emplace_back(e.message, e.message + e.length);
            } else {
                out.push_back(s.data);
            }
        }
        return out;
    }
    // The sequence numbers acknowledged to a player, acks and multi-acks.
    std::vector<uint32_t> AcksTo(DPID to) const {
        std::vector<uint32_t> out;
        for (const auto& m : MessagesTo(to)) {
            uint32_t one = 0;
            std::vector<uint32_t> many;
            if (ReadAck(m.data(), m.size(), &one)) out.push_back(one);
            else if (ReadMultiAck(m.data(), m.size(), &many)) out.insert(out.end(), many.begin(), many.end());
        }
        return out;
    }

    ManualClock clock{50000};
    FakeDirectPlay dp;
    std::unique_ptr<NetSession> session;
    int opened = 0;
};

}  // namespace velmora::testing
