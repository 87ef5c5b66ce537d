// The connection object of the network start: a session service bound to a
// provider, the lists of providers and of the sessions the provider can see,
// and the two ways to a NetSession, hosting a new session or joining a
// listed one.
//
// Every service failure here lands in NetLastError, which the connection
// screen reads, turns into a text and clears.
#pragma once

#include <cstdint>

#include "host/net/direct_play.h"
#include "network/net_message_handler.h"
#include "network/net_session.h"
#include "platform/base/grow_array.h"

namespace velmora {

class Clock;

// The last failing service result of the provider and session calls.
extern HRESULT NetLastError;

// The one identifier of this game towards the service: sessions of other
// applications are never listed.
extern const Guid kVelmoraApplicationGuid;

// 80-byte provider row.
struct ProviderRow {
    Guid guid;
    char name[64] = {};
};
static_assert(sizeof(ProviderRow) == 80);

// 80-byte member row: kind 0 = player, anything else a group; the short
// name (at most 71 characters) from offset 8.
struct MemberRow {
    uint32_t kind = 0;
    uint32_t id = 0;
    char name[72] = {};
};
static_assert(sizeof(MemberRow) == 80);

// A listed session: its description (with its own name and password
// copies) and its member list (a GrowArray of MemberRow, or null).
struct SessionEntry {
    DPSESSIONDESC2 desc;
    GrowArray* members = nullptr;
};

// Provider list: GrowArray of ProviderRow. Session list: GrowArray of
// SessionEntry pointers.
inline ProviderRow* ProviderAt(GrowArray* list, int32_t index) {
    return static_cast<ProviderRow*>(ArrayAt(list, index));
}
SessionEntry* SessionAt(GrowArray* list, int32_t index);
inline int32_t ListCount(const GrowArray* list) { return list ? list->count : 0; }

void FreeProviderList(GrowArray* list);
void FreeSessionList(GrowArray* list);

// A session is shown closed when it has no room (current >= maximum) or
// its host has locked it (a group named "locked").
bool SessionClosed(const SessionEntry& entry);

struct NetConnection {
    IDirectPlay2* directPlay = nullptr;
    Clock* gameClock = nullptr;
    const NetHandlerEntry* handlerEntries = nullptr;
    int32_t handlerCount = 0;
    // How sessions made here drain the service (tests pump inline).
    NetSession::ReceiveMode receiveMode = NetSession::ReceiveMode::kThread;
};

GrowArray* EnumerateProviders();
int CreateDirectPlay(NetConnection* connection, const Guid& providerGuid, DPCAPS* capsOut,
                     DPCAPS* guaranteedCapsOut);
int CreateDirectPlayByName(NetConnection* connection, GrowArray* providerList, const char* name,
                           DPCAPS* capsOut, DPCAPS* guaranteedCapsOut);
void ReleaseDirectPlay(NetConnection* connection);
GrowArray* EnumerateSessions(NetConnection* connection, const Guid& applicationGuid, bool withMembers,
                             const char* password, uint32_t timeoutMs);
// The same with the failure handed back instead of kept in NetLastError
// (for a thread of its own).
GrowArray* EnumerateSessionsWithResult(NetConnection* connection, const Guid& applicationGuid, bool withMembers,
                                       const char* password, uint32_t timeoutMs, HRESULT* error);
void SortSessions(GrowArray* list, bool withMembers);
int SessionListsEqual(GrowArray* a, GrowArray* b);
NetSession* HostSession(NetConnection* connection, const Guid& applicationGuid, const char* gameName,
                        uint32_t maxPlayers, uint32_t flags, const char* shortName, const char* longName);
// index < 0: the last listed session; an index past the list fails.
NetSession* JoinSession(NetConnection* connection, GrowArray* sessionList, int32_t index, const char* shortName,
                        const char* longName);

// Copies at most size - 1 bytes and always ends the copy with a NUL.
void CopyBounded(char* out, size_t size, const char* in);

}  // namespace velmora
