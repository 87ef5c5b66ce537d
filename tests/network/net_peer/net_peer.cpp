// One machine of the three-process session test, host or client by its
// arguments:
//   net_peer host   <search port> <clients>
//   net_peer client <search port> <name>
// Every step is bounded in time; the program ends by itself and says what it
// saw on standard output, one line per event. Exit status 0 when its part of
// the exchange went as expected.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "host/net/direct_play.h"
#include "host/net/net_service_config.h"
#include "host/net/system_messages.h"
#include "platform/base/event.h"
#include "support/net_peer/loopback_service.h"
#include "support/net_peer/peer_say.h"

namespace {

using namespace velmora;
using namespace velmora::test;

// Host and client must use the same value: the host puts it in its session description and the
// client searches by it.
const Guid kApplication = {0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 9}};

struct Message {
    // A sender of 0 marks a system message, which the loops below tell apart from a player's text
    // by this field.
    DPID from = 0, to = 0;
    std::vector<uint8_t> data;
    std::string Text() const { return std::string(data.begin(), data.end()); }
};

// Looks in the queue before the clock, so a message already waiting is returned even when the time
// is up. On false, out holds no message and its data is just the receive buffer.
bool Next(IDirectPlay2* dp, Event& event, Message* out, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Grown back on each pass, because the last success shrank it to the message's length. The
        // size goes in as the room available and comes back as the bytes received.
        out->data.resize(2048);
        uint32_t size = uint32_t(out->data.size());
        if (dp->Receive(&out->from, &out->to, DPRECEIVE_ALL, out->data.data(), &size) == DP_OK) {
            out->data.resize(size);
            return true;
        }
        if (std::chrono::steady_clock::now() >= end) return false;
        // At most 50 ms a wait, so the deadline is checked again even if no signal comes.
        event.Wait(50);
    }
}

int RunHost(IDirectPlay2* dp, int clients) {
    Event event;
    DPSESSIONDESC2 desc;
    desc.guidApplication = kApplication;
    desc.dwMaxPlayers = 4;
    desc.sessionName = "Procs";
    if (dp->Open(&desc, DPOPEN_CREATE) != DP_OK) return 2;
    DPNAME name;
    name.lpszShortNameA = "Host";
    DPID self = 0;
    if (dp->CreatePlayer(&self, &name, &event, nullptr, 0, 0) != DP_OK) return 3;
    Say("hosting %u", self);
    int joined = 0, done = 0, pings = 0;
    Message m;
    // The 15 seconds start anew with each message: they bound a silence, not the whole run. Once
    // the last client is done, the loop ends without another wait.
    while (done < clients && Next(dp, event, &m, 15000)) {
        SystemMessage sys;
        if (m.from == 0 && ReadSystemMessage(m.data.data(), m.data.size(), &sys)) {
            // Counts creations only, and the equality lets the start go out once: with two
            // clients, at the second creation.
            if (sys.type == DPSYS_CREATEPLAYERORGROUP && ++joined == clients) {
                const char start[] = "start";
                // Sent without the terminating zero, 5 bytes of the array's 6, since Text() takes
                // every byte and would not equal "start" otherwise.
                dp->Send(self, DPID_ALLPLAYERS, DPSEND_GUARANTEED, start, sizeof start - 1);
                Say("start sent");
            }
            continue;
        }
        if (m.Text() == "done") ++done;
        else if (m.Text() == "ping") ++pings;
        Say("got '%s' from %u", m.Text().c_str(), m.from);
    }
    Say("host done %d of %d, pings %d", done, clients, pings);
    dp->Close();
    // The pings don't decide the result: they are sent without a guarantee, so one may be missing.
    return done == clients ? 0 : 4;
}

int RunClient(IDirectPlay2* dp, const char* me) {
    Event event;
    const std::vector<DPSESSIONDESC2> found = FindSessions(dp, kApplication, 20);
    if (found.empty()) return 2;
    if (dp->Open(&found[0], DPOPEN_JOIN) != DP_OK) return 3;
    DPNAME name;
    name.lpszShortNameA = me;
    DPID self = 0;
    if (dp->CreatePlayer(&self, &name, &event, nullptr, 0, 0) != DP_OK) return 4;
    Say("joined %u", self);
    Message m;
    DPID host = 0;
    // Whatever comes before the start is dropped. The start's sender is how the client learns the
    // host's id.
    while (Next(dp, event, &m, 15000))
        if (m.Text() == "start") {
            host = m.from;
            break;
        }
    if (!host) return 5;
    // The other client: the player that is neither the host nor me.
    struct Find {
        DPID self, host, other;
    } find{self, host, 0};
    // Enumerating only after the start matters: the host sends it once all its clients were
    // created. Returning true goes on to the next player; with ids 1 (host), 2 (self) and 3, only
    // 3 is kept.
    dp->EnumPlayers(
        nullptr,
        [](DPID id, uint32_t type, const DPNAME*, uint32_t, void* context) {
            auto* f = static_cast<Find*>(context);
            if (type == DPPLAYERTYPE_PLAYER && id != f->self && id != f->host) f->other = id;
            return true;
        },
        &find, 0);
    if (!find.other) return 6;
    const std::string hello = std::string("hello from ") + me;
    dp->Send(self, find.other, DPSEND_GUARANTEED, hello.data(), uint32_t(hello.size()));
    dp->Send(self, host, DPSEND_TRYONCE, "ping", 4);
    bool relayed = false;
    while (!relayed && Next(dp, event, &m, 15000)) {
        // Searching backwards from position 0 can match only there, so this is a test of the
        // prefix.
        if (m.from == find.other && m.Text().rfind("hello from ", 0) == 0) {
            relayed = true;
            Say("relay ok from %u: '%s'", m.from, m.Text().c_str());
        }
    }
    if (!relayed) return 7;
    // Sent only once the other client's hello arrived, so the host's count of these also proves
    // the messages between clients.
    dp->Send(self, host, DPSEND_GUARANTEED, "done", 4);
    bool lost = false;
    // The host closes its session when all are done, and that loss is the expected end here. A
    // destroyed player is reported but doesn't end the wait.
    while (!lost && Next(dp, event, &m, 15000)) {
        SystemMessage sys;
        if (m.from == 0 && ReadSystemMessage(m.data.data(), m.data.size(), &sys)) {
            if (sys.type == DPSYS_DESTROYPLAYERORGROUP) Say("destroy %u", sys.id);
            if (sys.type == DPSYS_SESSIONLOST) lost = true;
        }
    }
    Say(lost ? "session lost" : "no session lost");
    return lost ? 0 : 8;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: net_peer host|client <search port> <clients|name>\n");
        return 1;
    }
    SetNetServiceConfig(LoopbackServiceConfig(argv[2], 2000));
    IDirectPlay2* dp = CreateTcpService();
    if (!dp) return 1;
    // Any first argument but "host" runs a client. The third is a count for the host and a player
    // name for a client.
    const int result = std::strcmp(argv[1], "host") == 0 ? RunHost(dp, std::atoi(argv[3])) : RunClient(dp, argv[3]);
    // Released here for every outcome, as both functions have early returns and the client never
    // closes the session itself.
    dp->Release();
    return result;
}
