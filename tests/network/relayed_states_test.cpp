// The newest state of an object is what goes: a waiting datagram of a host's
// relays takes the newer states a later one carries of the same objects
// (the message layer's rule the session service applies), and a session's
// queue keeps one state of an object for each row. Tested on the rule's
// datagrams, and through the real service and sessions of a modem game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "host/net/relayed_states.h"
#include "net_session_test_support.h"
#include "network/camera_focus.h"
#include "network/chat_message.h"
#include "network/object_state_message.h"
#include "network/relayed_state_rule.h"
#include "network/wire_framing.h"
#include "support/net_message_writer.h"

namespace velmora {
namespace {

using namespace velmora::testing;

// The wire message of an object's state (the tests' own writer): kind,
// id, time, data of the kind's length (a unit's of 12 bytes), or a removal
// notice.
Bytes StateMessage(uint8_t kind, uint32_t id, uint32_t time, uint8_t fill = 0, uint8_t subKind = 0) {
    NetObjectStateFields f;
    f.time = time;
    f.netId = id;
    f.kind = kind;
    f.subKind = subKind;
    const size_t length = subKind == 1 ? 0 : kind == 0 ? 45 : kind == 1 ? 12 : 33;
    return NetMessage(kNetObjectStateType, NetObjectState(f, Bytes(length, fill)));
}

Bytes Ack(uint32_t sequence) { return NetAck(sequence); }

Bytes Bundle(const std::vector<Bytes>& messages) {
    std::vector<NetBundleItem> items;
    for (const Bytes& m : messages) items.push_back(NetBundleItem{m});
    return NetBundle(items);
}

// The rule on a waiting relay's datagram (older) and a newer one for the
// same machine. Any waiting relay (supersede): a newer state takes the
// older one's place and leaves the rest where it is, and a reliable
// message sent again while its first copy waits is not queued twice. The relay that goes
// next (gather) besides gathers the fortresses' newest states: a
// fortress's state it holds none of is added to it (a single message
// becoming a bundle), other states only take an older one's place.
TEST(RelayedStateRuleTest, ANewerStateTakesTheOlderOnesPlaceAndTheNextRelayGathersTheFortresses) {
    const Bytes fortOld = StateMessage(kStateOfFort, 0x10000001, 100, 1);
    const Bytes fortNew = StateMessage(kStateOfFort, 0x10000001, 200, 2);
    const Bytes fortStale = StateMessage(kStateOfFort, 0x10000001, 50, 3);
    const Bytes otherFort = StateMessage(kStateOfFort, 0x20000001, 300, 4);
    const Bytes shotOld = StateMessage(kStateOfMovingObject, 0x10000009, 100, 5);
    const Bytes shotNew = StateMessage(kStateOfMovingObject, 0x10000009, 180, 6);
    const Bytes unitOld = StateMessage(kStateOfFortUnit, 0x10000002, 100, 7);
    const Bytes unitNew = StateMessage(kStateOfFortUnit, 0x10000002, 200, 8);
    const Bytes removal = StateMessage(kStateOfMovingObject, 0x10000009, 190, 0, 1);
    const Bytes ack = Ack(77);
    // Camera focus (message 14): the row, then x and z.
    const uint8_t focusType = GetWireType(kCameraFocusIndex);
    const Bytes focusOld = NetMessage(focusType, {1, 0, 0, 0x80, 0x3F, 0, 0, 0, 0x40});
    const Bytes focusNew = NetMessage(focusType, {1, 0, 0, 0x40, 0x40, 0, 0, 0x80, 0x40});
    const Bytes focusOther = NetMessage(focusType, {2, 0, 0, 0x40, 0x40, 0, 0, 0x80, 0x40});
    const Bytes broken = {kNetBundleType, 5, 0, 1};
    // Reliable messages (a chat line's wire type), numbers 7 and 8.
    const uint8_t chatType = GetWireType(kChatIndex);
    const Bytes chat7 = NetSequencedMessage(chatType, 0x10000007, {'h', 'i'});
    const Bytes chat8 = NetSequencedMessage(chatType, 0x10000008, {'h', 'o'});
    using Rule = bool (*)(Bytes*, Bytes*, size_t);
    const Rule supersede = &SupersedeRelayedStates, gather = &GatherRelayedStates;
    struct Case {
        const char* name;
        Rule rule;
        Bytes older, newer;
        size_t limit;
        bool moved;
        Bytes olderAfter, newerAfter;
    };
    const Case cases[] = {
        {"a fortress's newer state, an acknowledgement beside it", supersede, Bundle({fortOld, ack}),
         Bundle({fortNew, Ack(78)}), 1200, true, Bundle({fortNew, ack}), Bundle({Ack(78)})},
        {"all the newer one held went: nothing left of it", supersede, Bundle({ack, fortOld, shotOld}),
         Bundle({shotNew, fortNew}), 1200, true, Bundle({ack, fortNew, shotNew}), Bytes{}},
        {"an older state than the one waiting is dropped", supersede, Bundle({fortOld}), Bundle({fortStale, otherFort}),
         1200, true, Bundle({fortOld}), Bundle({otherFort})},
        {"another object's state stays where it came", supersede, Bundle({fortOld}), Bundle({otherFort}), 1200, false,
         Bundle({fortOld}), Bundle({otherFort})},
        {"a unit's state carries one-shot marks: never replaced", supersede, Bundle({unitOld}), Bundle({unitNew}), 1200,
         false, Bundle({unitOld}), Bundle({unitNew})},
        {"a removal notice is no state", supersede, Bundle({shotOld}), Bundle({removal}), 1200, false,
         Bundle({shotOld}), Bundle({removal})},
        {"single messages, not bundled", supersede, fortOld, fortNew, 1200, true, fortNew, Bytes{}},
        {"a player's newer camera focus", supersede, Bundle({focusOld, fortOld}),
         Bundle({fortNew, focusNew, focusOther}), 1200, true, Bundle({focusNew, fortNew}), Bundle({focusOther})},
        {"no room for the larger state", supersede, Bundle({unitOld, StateMessage(kStateOfMovingObject, 9, 1)}),
         Bundle({StateMessage(kStateOfFort, 9, 2)}), Bundle({unitOld, StateMessage(kStateOfMovingObject, 9, 1)}).size(),
         false, Bundle({unitOld, StateMessage(kStateOfMovingObject, 9, 1)}), Bundle({StateMessage(kStateOfFort, 9, 2)})},
        {"a malformed datagram waiting is left alone", supersede, broken, Bundle({fortNew}), 1200, false, broken,
         Bundle({fortNew})},
        {"a malformed datagram arriving is left alone", supersede, Bundle({fortOld}), broken, 1200, false,
         Bundle({fortOld}), broken},
        {"next relay: a fortress's state joins the waiting bundle, a shot's stays", gather, Bundle({Ack(5)}),
         Bundle({shotNew, fortNew}), 1200, true, Bundle({Ack(5), fortNew}), Bundle({shotNew})},
        {"next relay: a single message becomes a bundle", gather, Ack(5), Bundle({fortNew}), 1200, true,
         Bundle({Ack(5), fortNew}), Bytes{}},
        {"next relay: an older state of it waits: replaced", gather, Bundle({fortOld, Ack(5)}), fortNew, 1200, true,
         Bundle({fortNew, Ack(5)}), Bytes{}},
        {"next relay: no room for it", gather, Bundle({Ack(5)}), Bundle({fortNew}), Bundle({Ack(5)}).size() + 10, false,
         Bundle({Ack(5)}), Bundle({fortNew})},
        {"a reliable message sent again while its first copy waits", supersede, Bundle({chat7, ack}),
         Bundle({chat7, chat8, Ack(78)}), 1200, true, Bundle({chat7, ack}), Bundle({chat8, Ack(78)})},
        {"the repeat alone: nothing left of it", gather, chat7, chat7, 1200, true, chat7, Bytes{}},
        {"a reliable message none waiting holds stays", supersede, Bundle({fortOld, chat8}), Bundle({chat7}), 1200,
         false, Bundle({fortOld, chat8}), Bundle({chat7})},
    };
    for (const Case& c : cases) {
        Bytes older = c.older, newer = c.newer;
        EXPECT_EQ(c.rule(&older, &newer, c.limit), c.moved) << c.name;
        EXPECT_EQ(older, c.olderAfter) << c.name;
        EXPECT_EQ(newer, c.newerAfter) << c.name;
    }
}

// Three machines on 28,800-baud links, each sending what a flying
// fortress's owner sends in a game to every other machine: its fortress's
// state every tenth of a second, the states of its units (which are never
// replaced: they carry one-shot marks) and of its shots. More than the
// host's link can carry: the host relays what each joiner sends the other
// only as its share of the link allows. What each machine sees of each
// other machine's fortress must stay fresh: the newest state it has is
// never more than a second and a half old, and no gap between two newer
// states is longer. With the oldest relays going first, each at most
// 1.45 s old before it was dropped, the other joiner's fortress on a
// joiner's machine was some seconds old at times.
TEST(RelayedStatesTest, OnAModemHostEachMachineHasAFreshStateOfEveryOtherMachinesFortress) {
    const RelayedStates before = TheRelayedStates();
    InstallRelayedStateRule();
    LoopbackSessions net;
    net.makeHandlers = [] {
        HandlerList* list = RecordingHandlers();
        list->Add(GetWireType(kObjectStateIndex), MakeRecordingHandler);
        return list;
    };
    NetServiceConfig modem = test::InProcessServiceConfig(600000);
    modem.hundredBaud = 288;
    SetNetServiceConfig(modem);
    NetSession* sessions[3] = {net.Host("Host"), net.Join("Alice"), net.Join("Bob")};
    for (NetSession* s : sessions) ASSERT_NE(s, nullptr);
    ASSERT_TRUE(net.PumpUntil([&] { return net.TablesComplete(3) && net.TablesEqual(); }, 500));
    for (int i = 0; i < 200; ++i) net.PumpAll();
    DeliveryLog::Shared().Clear();

    // Each machine's fortress id: its row in the top bits.
    uint32_t fortOf[3];
    int32_t rowOf[3];
    for (int m = 0; m < 3; ++m) {
        rowOf[m] = sessions[m]->Players().GetLocalPlayerIndex();
        fortOf[m] = (uint32_t(rowOf[m]) << 28) | 1;
    }
    const auto send = [&](int m, const ObjectStateHeader& h, uint32_t level) {
        PlayerMask mask = 0;
        for (int other = 0; other < 3; ++other)
            if (other != m) mask |= RowLevelMask(rowOf[other], level);
        uint8_t data[kObjectStateMaxData] = {};
        uint8_t message[kObjectStateMaxMessage];
        const size_t n = WriteObjectState(message, h, data);
        NetSend(sessions[m], mask, GetWireType(kObjectStateIndex), message, n, false, nullptr);
    };
    struct Seen {
        uint32_t newest = 0;
        bool any = false;
        uint32_t longestGap = 0;
        uint32_t lastArrival = 0;
        uint32_t worstAge = 0;
        size_t taken = 0;
    };
    std::map<std::pair<int, int>, Seen> seen;  // (machine, owner)
    const uint32_t start = net.clock.NowMs();
    for (int tick = 0; tick < 3000; ++tick) {  // thirty seconds
        const uint32_t now = net.clock.NowMs();
        for (int m = 0; m < 3; ++m) {
            if (tick % 10 == m) {
                ObjectStateHeader fort;
                fort.time = now;
                fort.netId = fortOf[m];
                fort.kind = kStateOfFort;
                fort.length = kFortStateSize;
                send(m, fort, tick % 100 == m ? 3 : 2);
            }
            if (tick % 25 == m)
                for (uint32_t u = 0; u < 6; ++u) {
                    ObjectStateHeader unit;
                    unit.time = now;
                    unit.netId = fortOf[m] + 1 + u;
                    unit.kind = kStateOfFortUnit;
                    unit.length = 20;
                    send(m, unit, 1);
                }
            if (tick % 20 == m)
                for (uint32_t o = 0; o < 4; ++o) {
                    ObjectStateHeader shot;
                    shot.time = now;
                    shot.netId = fortOf[m] + 10 + o;
                    shot.kind = kStateOfMovingObject;
                    shot.length = kObjectStateShort;
                    send(m, shot, 1);
                }
        }
        net.PumpAll();
        const uint32_t after = net.clock.NowMs();
        for (int m = 0; m < 3; ++m) {
            const std::vector<Delivery> got = DeliveryLog::Shared().Of(sessions[m]);
            for (int owner = 0; owner < 3; ++owner) {
                if (owner == m) continue;
                Seen& s = seen[{m, owner}];
                for (size_t i = s.taken; i < got.size(); ++i) {
                    ObjectStateHeader h;
                    if (!ReadObjectState(got[i].payload.data(), got[i].payload.size(), &h, nullptr)) continue;
                    if (h.netId != fortOf[owner] || h.kind != kStateOfFort) continue;
                    if (s.any && int32_t(h.time - s.newest) <= 0) continue;
                    if (s.any) s.longestGap = std::max(s.longestGap, after - s.lastArrival);
                    s.newest = h.time;
                    s.any = true;
                    s.lastArrival = after;
                }
                // How old the newest state this machine has is (after the
                // first two seconds).
                if (s.any && after - start > 2000) s.worstAge = std::max(s.worstAge, after - s.newest);
            }
        }
        for (int m = 0; m < 3; ++m) {
            // (each owner's walk above starts where the last one ended)
            const size_t count = DeliveryLog::Shared().CountOf(sessions[m]);
            for (int owner = 0; owner < 3; ++owner)
                if (owner != m) seen[{m, owner}].taken = count;
        }
    }
    for (const auto& [who, s] : seen) {
        const std::string name = std::to_string(who.first) + " sees " + std::to_string(who.second);
        EXPECT_TRUE(s.any) << name;
        EXPECT_LE(s.worstAge, 2500u) << name;
        EXPECT_LE(s.longestGap, 2500u) << name;
    }
    // The host's relays carried states that a newer one took the place of.
    EXPECT_GT(sessions[1]->SupersededUnreliable() + sessions[2]->SupersededUnreliable(), 0u);
    TheRelayedStates() = before;
}

}  // namespace
}  // namespace velmora
