// Helpers of the session service tests: making service objects, hosting,
// joining, and draining what a machine received.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "host/net/direct_play.h"
#include "host/net/system_messages.h"
#include "platform/base/event.h"

namespace velmora::testing {

// Hosting and searching both use this id, which is how a search finds the sessions the tests open.
inline const Guid kTestApplication = {0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8}};

struct Received {
    DPID from = 0;
    DPID to = 0;
    std::vector<uint8_t> data;
    // Sender 0 marks a message from the service itself, not from a player.
    bool IsSystem() const { return from == 0; }
    // Call it only when IsSystem() holds. Bytes that cannot be read fail the test but do not stop
    // it, and the message is still returned.
    SystemMessage System() const {
        SystemMessage m;
        EXPECT_TRUE(ReadSystemMessage(data.data(), data.size(), &m));
        return m;
    }
};

// Returns an object the caller must release, or null if either step fails. The first interface is
// needed only to ask for the second, which holds its own reference, so the first is released
// whatever the answer.
inline IDirectPlay2* CreateService(const Guid& provider) {
    IDirectPlay* first = nullptr;
    if (DirectPlayCreate(&provider, &first, nullptr) != DP_OK) return nullptr;
    void* second = nullptr;
    const HRESULT r = first->QueryInterface(IID_IDirectPlay2, &second);
    first->Release();
    return r == DP_OK ? static_cast<IDirectPlay2*>(second) : nullptr;
}

// Opens the session and then creates the local player in it, returning the first error. If only
// the player fails, the session remains open on `dp`.
inline HRESULT HostSession(IDirectPlay2* dp, const char* sessionName, DPID* player, Event* event,
                           const char* playerName = "Host", uint32_t maxPlayers = 4) {
    DPSESSIONDESC2 desc;
    desc.guidApplication = kTestApplication;
    desc.dwMaxPlayers = maxPlayers;
    desc.sessionName = sessionName;
    HRESULT r = dp->Open(&desc, DPOPEN_CREATE);
    if (r != DP_OK) return r;
    DPNAME name;
    name.lpszShortNameA = playerName;
    name.lpszLongNameA = playerName;
    return dp->CreatePlayer(player, &name, event, nullptr, 0, 0);
}

// Runs one search for the test application. The callback captures nothing, so it can be passed as
// a plain function, and it reaches the results through the context pointer.
inline std::vector<DPSESSIONDESC2> FindSessions(IDirectPlay2* dp, HRESULT* result = nullptr,
                                                uint32_t timeOut = 0) {
    struct Collect {
        std::vector<DPSESSIONDESC2> found;
        int timedOut = 0;
    } collect;
    DPSESSIONDESC2 desc;
    desc.guidApplication = kTestApplication;
    const HRESULT r = dp->EnumSessions(
        &desc, timeOut,
        [](const DPSESSIONDESC2* d, uint32_t*, uint32_t flags, void* context) {
            auto* c = static_cast<Collect*>(context);
            // The call that reports the end of the search brings no session, so the description is
            // not touched. Exactly one such call is expected for each search.
            if (flags & DPESC_TIMEDOUT) ++c->timedOut;
            else c->found.push_back(*d);
            return true;
        },
        &collect, 0);
    EXPECT_EQ(collect.timedOut, 1);
    if (result) *result = r;
    return collect.found;
}

// Searches again until a session answers, at most timeoutMs of real time:
// on a loaded machine the host's service may answer one search after it
// has ended.
inline std::vector<DPSESSIONDESC2> FindSessionsWithin(IDirectPlay2* dp, uint32_t timeoutMs = 20000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // At least one search runs, even with a limit of 0. The deadline is checked only between
    // searches, so the last one may end after it, and the result is empty if nobody answered.
    for (;;) {
        std::vector<DPSESSIONDESC2> found = FindSessions(dp);
        if (!found.empty() || std::chrono::steady_clock::now() >= end) return found;
    }
}

// Takes a description as a search returned it, and follows the same order as hosting: the session
// first, then the player.
inline HRESULT JoinSession(IDirectPlay2* dp, const DPSESSIONDESC2& session, DPID* player, Event* event,
                           const char* playerName) {
    HRESULT r = dp->Open(&session, DPOPEN_JOIN);
    if (r != DP_OK) return r;
    DPNAME name;
    name.lpszShortNameA = playerName;
    name.lpszLongNameA = playerName;
    return dp->CreatePlayer(player, &name, event, nullptr, 0, 0);
}

// Takes messages in the order the service gives them until a receive fails. An empty queue is the
// usual end, but any other error ends it too, including a message that does not fit in 2048 bytes.
inline std::vector<Received> Drain(IDirectPlay2* dp) {
    std::vector<Received> out;
    for (;;) {
        Received m;
        m.data.resize(2048);
        // Goes in as the room available and comes back as the message's length, to which the
        // buffer is then cut.
        uint32_t size = uint32_t(m.data.size());
        if (dp->Receive(&m.from, &m.to, DPRECEIVE_ALL, m.data.data(), &size) != DP_OK) break;
        m.data.resize(size);
        out.push_back(std::move(m));
    }
    return out;
}

struct Member {
    DPID id;
    uint32_t type;
    std::string name;
};

// Collects the listed players. The name is copied into a string, so the result does not depend on
// memory that belongs to the callback.
inline std::vector<Member> Members(IDirectPlay2* dp, const Guid* instance, uint32_t flags, HRESULT* result = nullptr) {
    std::vector<Member> out;
    const HRESULT r = dp->EnumPlayers(
        instance,
        [](DPID id, uint32_t type, const DPNAME* name, uint32_t, void* context) {
            static_cast<std::vector<Member>*>(context)->push_back(Member{id, type, name->lpszShortNameA});
            return true;
        },
        &out, flags);
    if (result) *result = r;
    return out;
}

}  // namespace velmora::testing

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

namespace velmora::testing {

// The first of `count` consecutive UDP ports on 127.0.0.1 that are free now.
inline uint16_t FreeUdpPorts(uint16_t count) {
    // The process id and the time both go into the seed, so that test programs running side by
    // side try different ports.
    std::mt19937 random(uint32_t(::getpid()) * 7919u + uint32_t(std::chrono::steady_clock::now().time_since_epoch().count()));
    for (int attempt = 0; attempt < 200; ++attempt) {
        // Gives 20000 to 49999, which leaves room above the base for a small count without passing
        // 65535.
        const uint16_t base = uint16_t(20000 + random() % 30000);
        bool free = true;
        for (uint16_t i = 0; i < count && free; ++i) {
            const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(uint16_t(base + i));
            // A successful bind shows the port is free. The socket is closed at once, so nothing
            // holds the port for the caller, who should use it soon.
            free = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
            ::close(s);
        }
        if (free) return base;
    }
    // 0 means that no run of free ports turned up in 200 attempts.
    return 0;
}

// Drains a service on the real network until `enough` holds for what came,
// at most timeoutMs of real time.
template <class Enough>
std::vector<Received> ReceiveUntil(IDirectPlay2* dp, Enough enough, uint32_t timeoutMs = 5000) {
    std::vector<Received> all;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The condition is tested on everything received so far, before each drain. The result may
    // therefore hold more than was asked for, or less when time runs out.
    while (!enough(all) && std::chrono::steady_clock::now() < end) {
        auto got = Drain(dp);
        if (got.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (auto& m : got) all.push_back(std::move(m));
    }
    return all;
}

// Whether `dp` lists player `id` within timeoutMs of real time.
inline bool KnowsPlayer(IDirectPlay2* dp, DPID id, uint32_t timeoutMs = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        for (const Member& m : Members(dp, nullptr, 0))
            if (m.id == id) return true;
        // Checked after the listing, so the player is looked for at least once, even with a limit
        // of 0.
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

inline auto AtLeast(size_t n) {
    // Keeps its own copy of `n`, so the condition can outlive this call.
    return [n](const std::vector<Received>& all) { return all.size() >= n; };
}

}  // namespace velmora::testing
