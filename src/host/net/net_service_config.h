// Settings of the session service: ports, where to search, time-outs and the
// fault injector. Defaults suit a LAN; tests set free ports, the loopback-
// only switch and short time-outs.
//
// Environment (read by NetServiceConfigFromEnvironment):
//   VELMORA_NET_HOSTS          comma-separated host[:port] to search besides
//                              the local network (internet play)
//   VELMORA_NET_PORT           first search port (default 28760)
//   VELMORA_NET_LOOPBACK_ONLY  1: search and serve on 127.0.0.1 only
//   VELMORA_NET_BAUD           the link's speed in baud as the service
//                              reports it (e.g. 28800 for a modem; the
//                              session paces its sends to 80 % of it; one
//                              below 14400, the slowest link the game
//                              offers, is taken as 14400)
//   VELMORA_NET_FAULTS         faults for a bad link, comma-separated
//                              key=number: loss, dup, reorder, delay,
//                              jitter, cut, raw, dead, seed
//                              (ParseFaultSettings)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

class Clock;

// Faults on unguaranteed traffic, seeded so that a run repeats exactly.
struct FaultSettings {
    uint32_t seed = 1;
    uint32_t lossPercent = 0;
    uint32_t duplicatePercent = 0;
    uint32_t reorderPercent = 0;
    uint32_t delayMs = 0;
    // Each held datagram waits delayMs plus or minus up to this much, so
    // that delayed traffic also arrives out of order, as over a real route.
    uint32_t jitterMs = 0;
    // After this many unguaranteed sends on one link the link is cut
    // (0: never).
    uint32_t disconnectAfter = 0;
    // Real network only: percent of all arriving datagrams dropped before the
    // transport sees them (its own resends then carry guaranteed traffic).
    uint32_t rawLossPercent = 0;
    // 1: the link is dead without a word, as a pulled cable: every datagram
    // in and out is dropped, guaranteed ones too, while the machine goes on
    // running, so that both ends find out only by their time-outs.
    uint32_t dead = 0;

    bool Any() const {
        return lossPercent || duplicatePercent || reorderPercent || delayMs || disconnectAfter || rawLossPercent ||
               dead;
    }
};

struct NetServiceConfig {
    static constexpr uint16_t kDefaultSearchPort = 28760;
    static constexpr uint16_t kDefaultSearchPortCount = 8;

    // Hosts answer the search on the first free port of this range;
    // searchers ask every port of it.
    uint16_t searchPortBase = kDefaultSearchPort;
    uint16_t searchPortCount = kDefaultSearchPortCount;
    // The game connection's port (0: any free one, announced by the search).
    uint16_t gamePort = 0;
    bool loopbackOnly = false;
    // Further hosts to ask, host[:port] (port: first search port).
    std::vector<std::string> hostAddresses;
    // How long a far end that answers nothing is waited for before its
    // link is given up: a link that drops out for a while (a busy modem, a
    // wireless hiccup) keeps its players for up to half a minute, well
    // within the session's own one-minute keep-alive; a machine killed or
    // unplugged is reported after about this long.
    uint32_t peerTimeoutMs = 30000;
    // The search time-out when the caller gives 0.
    uint32_t defaultSearchMs = 500;
    // How long a joiner waits for the host's welcome (and for its player).
    uint32_t joinTimeoutMs = 15000;
    FaultSettings faults;
    // The link's speed in hundreds of baud the service reports in its
    // capabilities (0: the service's own figure, a fast local network).
    uint32_t hundredBaud = 0;
    // The time the service's own waits and delays count in (null: the
    // program's clock). A program whose clock is stepped per frame (a
    // scripted run) gives the real one: the machines it meets keep real
    // time, and a wait for their answers must end.
    Clock* clock = nullptr;
};

// Reads "loss=5,raw=5,delay=80,jitter=40,dup=1,reorder=2,seed=7,cut=0"
// into *faults (keys in any order, each at most once, the rest left as
// they are). Percentages are 0..100, times at most 10 s. On a fault it
// names the first bad item in *error and leaves *faults unchanged.
bool ParseFaultSettings(const std::string& text, FaultSettings* faults, std::string* error);

// Reads a link speed in baud ("28800") as hundreds of baud: digits giving
// a speed of up to 100,000,000; one below the slowest link the game offers
// (14,400) is taken as that, and *raised (when given) says so. False (and
// *hundredBaud unchanged) for anything else.
bool ParseLinkBaud(const std::string& text, uint32_t* hundredBaud, bool* raised = nullptr);

// The settings new service objects take (set before DirectPlayCreate).
void SetNetServiceConfig(const NetServiceConfig& config);
NetServiceConfig GetNetServiceConfig();
// The faults of this machine's link change from now on (an input script's
// "net" line, so that a run turns them on and off by its frame clock, the
// same in every run): `text` is read as by ParseFaultSettings over the
// faults in force; service objects already made take them up on their
// next send or service. False, with the fault in *error, leaves them.
bool ChangeLinkFaults(const std::string& text, std::string* error);
// Counts the changes, so that a service object sees a new one.
uint32_t LinkFaultsGeneration();

// Defaults overridden by the environment.
NetServiceConfig NetServiceConfigFromEnvironment();

}  // namespace velmora
