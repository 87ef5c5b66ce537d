// Helpers of the session service tests: making service objects, hosting,
// joining, and draining what a machine received.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/net/direct_play.h"
#include "host/net/system_messages.h"
#include "platform/base/event.h"

namespace velmora::testing {

inline const Guid kTestApplication = {0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8}};

struct Received {
    DPID from = 0;
    DPID to = 0;
    std::vector<uint8_t> data;
    bool IsSystem() const { return from == 0; }
    SystemMessage System() const {
        SystemMessage m;
        EXPECT_TRUE(ReadSystemMessage(data.data(), data.size(), &m));
        return m;
    }
};

inline IDirectPlay2* CreateService(const Guid& provider) {
    IDirectPlay* first = nullptr;
    if (DirectPlayCreate(&provider, &first, nullptr) != DP_OK) return nullptr;
    void* second = nullptr;
    const HRESULT r = first->QueryInterface(IID_IDirectPlay2, &second);
    first->Release();
    return r == DP_OK ? static_cast<IDirectPlay2*>(second) : nullptr;
}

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
            if (flags & DPESC_TIMEDOUT) ++c->timedOut;
            else c->found.push_back(*d);
            return true;
        },
        &collect, 0);
    EXPECT_EQ(collect.timedOut, 1);
    if (result) *result = r;
    return collect.found;
}

inline HRESULT JoinSession(IDirectPlay2* dp, const DPSESSIONDESC2& session, DPID* player, Event* event,
                           const char* playerName) {
    HRESULT r = dp->Open(&session, DPOPEN_JOIN);
    if (r != DP_OK) return r;
    DPNAME name;
    name.lpszShortNameA = playerName;
    name.lpszLongNameA = playerName;
    return dp->CreatePlayer(player, &name, event, nullptr, 0, 0);
}

inline std::vector<Received> Drain(IDirectPlay2* dp) {
    std::vector<Received> out;
    for (;;) {
        Received m;
        m.data.resize(2048);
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
