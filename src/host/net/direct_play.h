// The session service the network game runs on: sessions with a host and up
// to three clients, players and groups, guaranteed and unguaranteed messages,
// and the search for sessions.
//
// The host is the hub: every client talks to the host only, the host relays
// client-to-client messages and stamps the sender id from the connection the
// message came in on. Ids are issued by the host, never 0, never reused in a
// session. No host migration: when the host goes, the session is lost.
//
// System messages are queued like any message with sender 0; their layouts
// are in system_messages.h.
#pragma once

#include <cstdint>
#include <string>

#include "host/display/guid.h"
#include "host/net/direct_play_result.h"

namespace velmora {

class Event;

using DPID = uint32_t;
inline constexpr DPID DPID_ALLPLAYERS = 0;
inline constexpr DPID DPID_SYSMSG = 0;

// Open
inline constexpr uint32_t DPOPEN_JOIN = 0x1;
inline constexpr uint32_t DPOPEN_CREATE = 0x2;
// GetCaps, GetPlayerCaps
inline constexpr uint32_t DPGETCAPS_GUARANTEED = 0x1;
// Send
inline constexpr uint32_t DPSEND_GUARANTEED = 0x1;
inline constexpr uint32_t DPSEND_HIGHPRIORITY = 0x8;
inline constexpr uint32_t DPSEND_TRYONCE = 0x10;
// Receive
inline constexpr uint32_t DPRECEIVE_ALL = 0x1;
// EnumPlayers
inline constexpr uint32_t DPENUMPLAYERS_ALL = 0x0;
inline constexpr uint32_t DPENUMPLAYERS_GROUP = 0x20;
inline constexpr uint32_t DPENUMPLAYERS_SESSION = 0x80;
// EnumSessions callback flags
inline constexpr uint32_t DPESC_TIMEDOUT = 0x1;
// Player types in callbacks and system messages
inline constexpr uint32_t DPPLAYERTYPE_GROUP = 0x0;
inline constexpr uint32_t DPPLAYERTYPE_PLAYER = 0x1;
// DPCAPS flags
inline constexpr uint32_t DPCAPS_NAMESERVICE = 0x1;
inline constexpr uint32_t DPCAPS_ISHOST = 0x2;
inline constexpr uint32_t DPCAPS_GUARANTEEDSUPPORTED = 0x40;

// The link as this service reports it (decided here, not measured).
inline constexpr uint32_t kServiceMaxBufferSize = 1200;
inline constexpr uint32_t kServiceMaxQueueSize = 128;
inline constexpr uint32_t kServiceHundredBaud = 100000;
inline constexpr uint32_t kServiceMaxPlayers = 4;

// 40 bytes: ten 32-bit words.
struct DPCAPS {
    uint32_t dwSize = sizeof(DPCAPS);
    uint32_t dwFlags = 0;
    uint32_t dwMaxBufferSize = 0;
    uint32_t dwMaxQueueSize = 0;
    uint32_t dwMaxPlayers = 0;
    uint32_t dwHundredBaud = 0;
    uint32_t dwLatency = 0;
    uint32_t dwMaxLocalPlayers = 0;
    uint32_t dwHeaderLength = 0;
    uint32_t dwTimeout = 0;
};
static_assert(sizeof(DPCAPS) == 40);

struct DPSESSIONDESC2 {
    uint32_t dwSize = 80;
    uint32_t dwFlags = 0;
    Guid guidInstance;
    Guid guidApplication;
    uint32_t dwMaxPlayers = 0;
    uint32_t dwCurrentPlayers = 0;
    std::string sessionName;
    std::string password;
    uint32_t dwUser[4] = {};
};

struct DPNAME {
    uint32_t dwSize = 16;
    uint32_t dwFlags = 0;
    const char* lpszShortNameA = nullptr;
    const char* lpszLongNameA = nullptr;
};

// Return false to stop the enumeration.
using EnumSessionsCallback = bool (*)(const DPSESSIONDESC2* desc, uint32_t* timeOut, uint32_t flags, void* context);
using EnumPlayersCallback = bool (*)(DPID id, uint32_t playerType, const DPNAME* name, uint32_t flags,
                                     void* context);
using EnumProvidersCallback = bool (*)(const Guid* provider, const char* name, uint32_t major, uint32_t minor,
                                       void* context);

// The interface identifiers QueryInterface knows.
extern const Guid IID_IDirectPlay;
extern const Guid IID_IDirectPlay2;

class IDirectPlay {
public:
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;
    virtual HRESULT QueryInterface(const Guid& iid, void** out) = 0;

protected:
    virtual ~IDirectPlay() = default;
};

class IDirectPlay2 : public IDirectPlay {
public:
    virtual HRESULT Open(const DPSESSIONDESC2* desc, uint32_t flags) = 0;
    virtual HRESULT Close() = 0;
    virtual HRESULT GetCaps(DPCAPS* caps, uint32_t flags) = 0;
    virtual HRESULT CreatePlayer(DPID* id, const DPNAME* name, Event* event, const void* data, uint32_t dataSize,
                                 uint32_t flags) = 0;
    virtual HRESULT DestroyPlayer(DPID id) = 0;
    virtual HRESULT CreateGroup(DPID* id, const DPNAME* name, const void* data, uint32_t dataSize,
                                uint32_t flags) = 0;
    virtual HRESULT DestroyGroup(DPID id) = 0;
    // Synchronous: waits timeOut ms (0: a short default of ours), calls back
    // once per session of the description's application, then once with
    // DPESC_TIMEDOUT. DPERR_NOSESSIONS when none answered.
    virtual HRESULT EnumSessions(const DPSESSIONDESC2* desc, uint32_t timeOut, EnumSessionsCallback callback,
                                 void* context, uint32_t flags) = 0;
    // With DPENUMPLAYERS_SESSION the players (and, with DPENUMPLAYERS_GROUP,
    // the groups) of a session found by the last EnumSessions, joined or
    // not; otherwise those of the open session.
    virtual HRESULT EnumPlayers(const Guid* instance, EnumPlayersCallback callback, void* context,
                                uint32_t flags) = 0;
    virtual HRESULT GetPlayerCaps(DPID id, DPCAPS* caps, uint32_t flags) = 0;
    // 0, or the number of messages still queued towards the target; negative
    // results are failures.
    virtual HRESULT Send(DPID from, DPID to, uint32_t flags, const void* data, uint32_t size) = 0;
    // Non-blocking. DPERR_NOMESSAGES when none waits; DPERR_BUFFERTOOSMALL
    // with *size set to the size needed, the message staying queued.
    virtual HRESULT Receive(DPID* from, DPID* to, uint32_t flags, void* data, uint32_t* size) = 0;
};

HRESULT DirectPlayEnumerateA(EnumProvidersCallback callback, void* context);
HRESULT DirectPlayCreate(const Guid* provider, IDirectPlay** out, void* outer);

// The one provider of the real network: a fixed identifier and its name.
extern const Guid kTcpProviderGuid;
inline constexpr const char* kTcpProviderName = "Velmora TCP/IP network";

}  // namespace velmora
