// A session service that only counts: every Send is recorded with its
// flags and bytes and answered from a script of results; Receive hands out
// what the test put in the inbox. For the session layer's send and receive
// rules without a network.
#pragma once

#include <cstring>
#include <deque>
#include <vector>

#include "host/net/direct_play.h"
#include "host/net/system_messages.h"
#include "platform/base/event.h"

namespace velmora::testing {

// Plays the provider under a session, so a test can script what the session sees and inspect what
// it did. Deliver, Join and Leave add messages at the back of the inbox, and Receive takes them
// from the front. The fields are public: set the answers before the call that reads them. Release
// only lowers the count and frees nothing, so the object can be a plain member that outlives its
// session.
class FakeDirectPlay final : public IDirectPlay2 {
public:
    struct Sent {
        DPID from = 0, to = 0;
        uint32_t flags = 0;
        std::vector<uint8_t> data;
    };
    struct Incoming {
        DPID from = 0, to = 0;
        std::vector<uint8_t> data;
        HRESULT result = DP_OK;  // a Receive error to report for it instead
    };

    uint32_t AddRef() override { return ++refs; }
    uint32_t Release() override { return --refs; }
    HRESULT QueryInterface(const Guid&, void**) override { return DPERR_NOINTERFACE; }
    HRESULT Open(const DPSESSIONDESC2*, uint32_t flags) override {
        openFlags = flags;
        return openResult;
    }
    HRESULT Close() override {
        ++closes;
        return DP_OK;
    }
    HRESULT GetCaps(DPCAPS* out, uint32_t) override {
        *out = caps;
        return DP_OK;
    }
    // Each call gives the same id, so localId has to be set beforehand. The event is kept, but
    // nothing in this class signals it, Deliver included.
    HRESULT CreatePlayer(DPID* id, const DPNAME*, Event* e, const void*, uint32_t, uint32_t) override {
        *id = localId;
        event = e;
        return DP_OK;
    }
    HRESULT DestroyPlayer(DPID id) override {
        destroyed.push_back(id);
        return DP_OK;
    }
    // Ids follow the number of names recorded so far: the first group is 0x500, the second 0x501.
    // DestroyGroup leaves that list alone, so no id comes back.
    HRESULT CreateGroup(DPID* id, const DPNAME* name, const void*, uint32_t, uint32_t) override {
        *id = 0x500 + uint32_t(groups.size());
        groups.push_back(name->lpszShortNameA);
        return DP_OK;
    }
    HRESULT DestroyGroup(DPID id) override {
        destroyedGroups.push_back(id);
        return DP_OK;
    }
    HRESULT EnumSessions(const DPSESSIONDESC2*, uint32_t, EnumSessionsCallback, void*, uint32_t) override {
        return DPERR_NOSESSIONS;
    }
    HRESULT EnumPlayers(const Guid*, EnumPlayersCallback, void*, uint32_t) override { return DP_OK; }
    HRESULT GetPlayerCaps(DPID id, DPCAPS* out, uint32_t) override {
        for (DPID gone : unreachable)
            if (gone == id) return DPERR_INVALIDPLAYER;
        *out = caps;
        return DP_OK;
    }
    HRESULT Send(DPID from, DPID to, uint32_t flags, const void* data, uint32_t size) override {
        const auto* p = static_cast<const uint8_t*>(data);
        // Recorded before the result is looked up, so a failed send is listed too. With one error
        // in results, the first send fails and later ones get DP_OK.
        sent.push_back(Sent{from, to, flags, std::vector<uint8_t>(p, p + size)});
        if (results.empty()) return DP_OK;
        const HRESULT r = results.front();
        results.pop_front();
        return r;
    }
    HRESULT Receive(DPID* from, DPID* to, uint32_t, void* data, uint32_t* size) override {
        if (inbox.empty()) return DPERR_NOMESSAGES;
        Incoming& m = inbox.front();
        if (m.result != DP_OK) {
            const HRESULT r = m.result;
            inbox.pop_front();
            return r;
        }
        // The message stays at the front for a retry: 300 bytes against a buffer of 100 set *size
        // to 300, and a second call with that much room gets them.
        if (m.data.size() > *size) {
            *size = uint32_t(m.data.size());
            return DPERR_BUFFERTOOSMALL;
        }
        *from = m.from;
        *to = m.to;
        *size = uint32_t(m.data.size());
        if (!m.data.empty()) std::memcpy(data, m.data.data(), m.data.size());
        inbox.pop_front();
        return DP_OK;
    }

    void Deliver(DPID from, std::vector<uint8_t> data) { inbox.push_back(Incoming{from, localId, std::move(data)}); }
    void Join(DPID id, const char* name) {
        Deliver(0, WriteCreateMessage(DPPLAYERTYPE_PLAYER, id, 0, name, name));
    }
    void Leave(DPID id) { Deliver(0, WriteDestroyMessage(DPPLAYERTYPE_PLAYER, id)); }
    // The sends of one wire type (bit 7 cleared) to one player.
    std::vector<Sent> SentTo(DPID to) const {
        std::vector<Sent> out;
        for (const Sent& s : sent)
            if (s.to == to) out.push_back(s);
        return out;
    }

    uint32_t refs = 1;
    DPID localId = 0x101;
    DPCAPS caps{};
    HRESULT openResult = DP_OK;
    uint32_t openFlags = 0;
    int closes = 0;
    Event* event = nullptr;
    std::vector<DPID> destroyed;
    // The callers' pointers, not copies, so readable only while those strings live.
    std::vector<const char*> groups;
    std::vector<DPID> destroyedGroups;
    std::vector<DPID> unreachable;
    std::vector<Sent> sent;
    std::deque<HRESULT> results;
    std::deque<Incoming> inbox;
};

}  // namespace velmora::testing
