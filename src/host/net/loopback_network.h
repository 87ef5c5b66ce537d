// An in-process network for tests: no sockets, every delivery made at once
// (or on the program clock for time-outs), so a run repeats exactly.
//
// While the object lives, its provider is listed by DirectPlayEnumerateA and
// DirectPlayCreate makes service objects on it. A silenced machine's peers
// see its links drop once their time-out has passed on the program clock.
// A machine whose link is dead (the `dead` fault) goes on running but hears
// nothing and is heard by no one, guaranteed datagrams included: both ends
// of each of its links drop once their time-outs have passed.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/display/guid.h"
#include "host/net/link_transport.h"

namespace velmora {

class LoopbackNetwork {
public:
    static const Guid kProviderGuid;
    static constexpr const char* kProviderName = "In-process loopback";

    LoopbackNetwork();
    ~LoopbackNetwork();
    LoopbackNetwork(const LoopbackNetwork&) = delete;
    LoopbackNetwork& operator=(const LoopbackNetwork&) = delete;

    std::unique_ptr<LinkTransport> NewTransport();
    // Lets every machine take what arrived for it until nothing moves.
    void Settle();

    // What each endpoint has put on its links so far (frames and their
    // bytes, the service's frame headers included), in the order the
    // endpoints were made; `listening` marks the host's. `arrived`: what
    // the others put on their links to it, whether or not it still takes
    // anything in (a machine killed or cut off is still sent to).
    struct LinkTraffic {
        bool listening = false;
        uint64_t frames = 0;
        uint64_t bytes = 0;
        uint64_t arrivedFrames = 0;
        uint64_t arrivedBytes = 0;
    };
    std::vector<LinkTraffic> SentPerEndpoint();

private:
    friend class LoopbackTransport;
    struct Endpoint {
        LinkServiceSink* sink = nullptr;
        bool listening = false;
        bool silent = false;
        uint32_t silentSince = 0;
        bool dead = false;
        uint32_t deadSince = 0;
        // Datagrams lost arriving while dead.
        uint32_t silencedIn = 0;
        uint64_t sentFrames = 0;
        uint64_t sentBytes = 0;
        uint64_t arrivedFrames = 0;
        uint64_t arrivedBytes = 0;
        std::deque<LinkEvent> inbox;
        std::deque<std::pair<std::string, std::vector<uint8_t>>> answers;
    };
    struct End {
        uint32_t endpoint = 0;
        uint32_t peer = 0;  // the other end
        bool open = false;
        uint32_t timeoutMs = 5000;
    };

    std::mutex mutex_;
    std::map<uint32_t, Endpoint> endpoints_;
    std::map<uint32_t, End> ends_;
    uint32_t nextEndpoint_ = 1;
    uint32_t nextEnd_ = 1;
    std::recursive_mutex settleMutex_;
    bool settling_ = false;
};

}  // namespace velmora
