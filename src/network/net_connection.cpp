/*
 * Takes a network game from choosing a service provider to an open NetSession. The chosen provider
 * becomes the connection's IDirectPlay2, which session enumeration, hosting and joining then work
 * through, so it has to be created first. The service hands its findings to callbacks, which fill
 * a GrowArray passed along as their context. Two session lists must be sorted before they are
 * compared, since the comparison goes position by position.
 */
#include "network/net_connection.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace velmora {

HRESULT NetLastError = DP_OK;

const Guid kVelmoraApplicationGuid = {0x5A3C9E17, 0x2B64, 0x4D0F, {0x8E, 0x41, 0x56, 0x4C, 0x4D, 0x52, 0x41, 0x01}};

void CopyBounded(char* out, size_t size, const char* in) {
    if (!out || size == 0) return;
    size_t n = 0;
    // Stops one short of size to leave room for the NUL: size 4 and "abcde" give n = 3 and "abc".
    // A null source leaves n at 0, an empty string.
    if (in)
        while (n + 1 < size && in[n]) ++n;
    if (n) std::memcpy(out, in, n);
    out[n] = '\0';
}

SessionEntry* SessionAt(GrowArray* list, int32_t index) {
    auto* slot = static_cast<SessionEntry**>(ArrayAt(list, index));
    return slot ? *slot : nullptr;
}

void FreeProviderList(GrowArray* list) { GrowArray::Destroy(list); }

// The array holds only pointers, so each entry and its member list must be freed before the array
// itself.
void FreeSessionList(GrowArray* list) {
    if (!list) return;
    for (int32_t i = 0; i < list->count; ++i) {
        SessionEntry* e = SessionAt(list, i);
        if (!e) continue;
        GrowArray::Destroy(e->members);
        delete e;
    }
    GrowArray::Destroy(list);
}

// Without a member list only the head count decides, so a lock shows only in lists enumerated with
// members.
bool SessionClosed(const SessionEntry& entry) {
    if (entry.desc.dwCurrentPlayers >= entry.desc.dwMaxPlayers) return true;
    if (!entry.members) return false;
    for (int32_t i = 0; i < entry.members->count; ++i) {
        const auto* m = static_cast<const MemberRow*>(ArrayAt(entry.members, i));
        // The kind test keeps a player who happens to be called "locked" from closing the session.
        if (m->kind != 0 && std::strcmp(m->name, "locked") == 0) return true;
    }
    return false;
}

GrowArray* EnumerateProviders() {
    GrowArray* list = GrowArray::Create(sizeof(ProviderRow), 4, 2, 1);
    if (!list) return nullptr;
    const HRESULT r = DirectPlayEnumerateA(
        [](const Guid* guid, const char* name, uint32_t, uint32_t, void* context) {
            ProviderRow row;
            row.guid = *guid;
            CopyBounded(row.name, sizeof row.name, name);
            GrowArray::Insert(static_cast<GrowArray*>(context), &row, -1);
            return true;
        },
        list);
    if (r != DP_OK) {
        GrowArray::Destroy(list);
        return nullptr;
    }
    return list;
}

// Returns 1 on success. On failure it returns 0 and leaves the connection's directPlay as it was.
int CreateDirectPlay(NetConnection* connection, const Guid& providerGuid, DPCAPS* capsOut,
                     DPCAPS* guaranteedCapsOut) {
    if (!connection) return 0;
    IDirectPlay* first = nullptr;
    NetLastError = DirectPlayCreate(&providerGuid, &first, nullptr);
    if (NetLastError != DP_OK || !first) return 0;
    void* second = nullptr;
    NetLastError = first->QueryInterface(IID_IDirectPlay2, &second);
    // The queried interface holds a reference of its own, so the first one is released whether or
    // not the query succeeded.
    first->Release();
    if (NetLastError != DP_OK || !second) return 0;
    connection->directPlay = static_cast<IDirectPlay2*>(second);
    if (capsOut) {
        *capsOut = DPCAPS();
        connection->directPlay->GetCaps(capsOut, 0);
    }
    if (guaranteedCapsOut) {
        *guaranteedCapsOut = DPCAPS();
        connection->directPlay->GetCaps(guaranteedCapsOut, DPGETCAPS_GUARANTEED);
    }
    return 1;
}

// Takes the first row with exactly this name. An unknown name returns 0 without touching
// NetLastError.
int CreateDirectPlayByName(NetConnection* connection, GrowArray* providerList, const char* name, DPCAPS* capsOut,
                           DPCAPS* guaranteedCapsOut) {
    if (!name) return 0;
    for (int32_t i = 0; i < ListCount(providerList); ++i) {
        const ProviderRow* row = ProviderAt(providerList, i);
        if (std::strcmp(row->name, name) == 0)
            return CreateDirectPlay(connection, row->guid, capsOut, guaranteedCapsOut);
    }
    return 0;
}

void ReleaseDirectPlay(NetConnection* connection) {
    if (!connection || !connection->directPlay) return;
    connection->directPlay->Release();
    // Cleared so that a second release does nothing and later calls see that there is no service.
    connection->directPlay = nullptr;
}

namespace {

bool AppendSession(const DPSESSIONDESC2* desc, uint32_t*, uint32_t flags, void* context) {
    // This must come before desc is read: the time-out call carries no session description.
    // Returning false ends the enumeration.
    if (flags & DPESC_TIMEDOUT) return false;
    auto* list = static_cast<GrowArray*>(context);
    auto* entry = new SessionEntry;
    entry->desc = *desc;
    SessionEntry* p = entry;
    // The list stores the pointer and owns the entry from here on; if the insert fails nobody else
    // has it, so it is deleted.
    if (!GrowArray::Insert(list, &p, -1)) delete entry;
    return true;
}

// Called for players and groups alike; a group gets kind 1, which SessionClosed and SortMembers
// rely on.
bool AppendMember(DPID id, uint32_t playerType, const DPNAME* name, uint32_t, void* context) {
    MemberRow row;
    row.kind = playerType == DPPLAYERTYPE_PLAYER ? 0u : 1u;
    row.id = id;
    CopyBounded(row.name, sizeof row.name, name ? name->lpszShortNameA : nullptr);
    GrowArray::Insert(static_cast<GrowArray*>(context), &row, -1);
    return true;
}

}  // namespace

// Overwrites NetLastError in every case, so a successful enumeration also clears an older failure.
GrowArray* EnumerateSessions(NetConnection* connection, const Guid& applicationGuid, bool withMembers,
                             const char* password, uint32_t timeoutMs) {
    HRESULT error = DP_OK;
    GrowArray* list = EnumerateSessionsWithResult(connection, applicationGuid, withMembers, password, timeoutMs, &error);
    NetLastError = error;
    return list;
}

GrowArray* EnumerateSessionsWithResult(NetConnection* connection, const Guid& applicationGuid, bool withMembers,
                                       const char* password, uint32_t timeoutMs, HRESULT* error) {
    HRESULT unused = DP_OK;
    // Lets the rest write the result without null checks; a caller who passes no error pointer has
    // it go to the local.
    HRESULT& last = error ? *error : unused;
    last = DP_OK;
    if (!connection || !connection->directPlay) return nullptr;
    GrowArray* list = GrowArray::Create(sizeof(SessionEntry*), 8, 8, 1);
    if (!list) return nullptr;
    DPSESSIONDESC2 desc;
    desc.guidApplication = applicationGuid;
    if (password) desc.password = password;
    const HRESULT r = connection->directPlay->EnumSessions(&desc, timeoutMs, AppendSession, list, 0);
    if (r != DP_OK) {
        // Finding no sessions is not a failure: the caller gets null with DP_OK, and only other
        // results are passed on.
        if (r != DPERR_NOSESSIONS) last = r;
        FreeSessionList(list);
        return nullptr;
    }
    if (withMembers) {
        for (int32_t i = 0; i < list->count; ++i) {
            SessionEntry* e = SessionAt(list, i);
            GrowArray* members = GrowArray::Create(sizeof(MemberRow), 4, 2, 1);
            if (!members) continue;
            const HRESULT m = connection->directPlay->EnumPlayers(&e->desc.guidInstance, AppendMember, members,
                                                                  DPENUMPLAYERS_SESSION | DPENUMPLAYERS_GROUP);
            // A session whose members can't be read stays listed with null members. The error is
            // still handed back, so a non-null list can come with a failure.
            if (m != DP_OK) {
                last = m;
                GrowArray::Destroy(members);
                continue;
            }
            e->members = members;
        }
    }
    return list;
}

namespace {

// Orders by the bytes as they lie in memory, not by field value: on a little-endian machine data1
// 0x100 (00 01 00 00) comes before 1 (01 00 00 00). Sorting only needs the order to be consistent.
bool GuidBytesLess(const Guid& a, const Guid& b) {
    uint8_t x[16], y[16];
    std::memcpy(x, &a.data1, 4), std::memcpy(x + 4, &a.data2, 2), std::memcpy(x + 6, &a.data3, 2);
    std::memcpy(x + 8, a.data4, 8);
    std::memcpy(y, &b.data1, 4), std::memcpy(y + 4, &b.data2, 2), std::memcpy(y + 6, &b.data3, 2);
    std::memcpy(y + 8, b.data4, 8);
    return std::memcmp(x, y, 16) < 0;
}

void SortMembers(GrowArray* members) {
    if (!members || members->count < 2) return;
    auto* rows = reinterpret_cast<MemberRow*>(members->data);
    std::stable_sort(rows, rows + members->count, [](const MemberRow& a, const MemberRow& b) {
        // Descending kind puts groups ahead of players; within a kind the names decide.
        if (a.kind != b.kind) return a.kind > b.kind;
        return std::strcmp(a.name, b.name) < 0;
    });
}

}  // namespace

// Gives lists a repeatable order whatever order the service answered in, as SessionListsEqual
// needs. Only the pointers move, so the entries stay where they are. No entry may be null.
void SortSessions(GrowArray* list, bool withMembers) {
    if (!list) return;
    auto* entries = reinterpret_cast<SessionEntry**>(list->data);
    std::stable_sort(entries, entries + list->count, [](const SessionEntry* a, const SessionEntry* b) {
        return GuidBytesLess(a->desc.guidInstance, b->desc.guidInstance);
    });
    if (withMembers)
        for (int32_t i = 0; i < list->count; ++i) SortMembers(entries[i]->members);
}

int SessionListsEqual(GrowArray* a, GrowArray* b) {
    // Two null lists are equal, but null and an empty list are not.
    if (!a || !b) return !a && !b;
    if (a->count != b->count) return 0;
    for (int32_t i = 0; i < a->count; ++i) {
        const SessionEntry* x = SessionAt(a, i);
        const SessionEntry* y = SessionAt(b, i);
        if (!(x->desc.guidInstance == y->desc.guidInstance)) return 0;
        if (x->desc.sessionName != y->desc.sessionName) return 0;
        // Equal counts let the loop below index both member lists by m; a null list counts as 0.
        if (ListCount(x->members) != ListCount(y->members)) return 0;
        for (int32_t m = 0; m < ListCount(x->members); ++m) {
            const auto* p = static_cast<const MemberRow*>(ArrayAt(x->members, m));
            const auto* q = static_cast<const MemberRow*>(ArrayAt(y->members, m));
            if (std::strcmp(p->name, q->name) != 0) return 0;
        }
    }
    return 1;
}

namespace {

// Returns a session the caller owns, or null if there is no service or opening fails.
NetSession* OpenSession(NetConnection* connection, const DPSESSIONDESC2& desc, bool host, const char* shortName,
                        const char* longName) {
    if (!connection || !connection->directPlay) return nullptr;
    auto* handlers = new HandlerList;
    std::unique_ptr<NetSession> session;
    if (host)
        session = std::make_unique<HostingNetSession>(connection->directPlay, handlers, connection->gameClock,
                                                      connection->receiveMode);
    else
        session = std::make_unique<JoiningNetSession>(connection->directPlay, handlers, connection->gameClock,
                                                      connection->receiveMode);
    // The handler list replaces an entry whose key is already there and
    // deletes its old object once.
    for (int32_t i = 0; i < connection->handlerCount; ++i)
        session->Handlers().Add(connection->handlerEntries[i].key, connection->handlerEntries[i].factory);
    // Add only records factories; the rebuild makes the handler objects, so they exist before Open
    // can bring in messages.
    session->RebuildHandlerTable();
    if (!session->Open(desc, host, shortName, longName)) {
        session->Close();
        return nullptr;
    }
    // Until here the unique_ptr deletes the session on the failure path; now ownership passes to
    // the caller.
    return session.release();
}

}  // namespace

NetSession* HostSession(NetConnection* connection, const Guid& applicationGuid, const char* gameName,
                        uint32_t maxPlayers, uint32_t flags, const char* shortName, const char* longName) {
    DPSESSIONDESC2 desc;
    desc.guidApplication = applicationGuid;
    desc.sessionName = gameName ? gameName : "";
    desc.dwMaxPlayers = maxPlayers;
    desc.dwFlags = flags;
    return OpenSession(connection, desc, true, shortName, longName);
}

NetSession* JoinSession(NetConnection* connection, GrowArray* sessionList, int32_t index, const char* shortName,
                        const char* longName) {
    const int32_t count = ListCount(sessionList);
    // The empty list is refused first, since a negative index would otherwise become count - 1 =
    // -1. With 3 sessions, index -1 picks entry 2 and index 3 fails.
    if (count == 0 || index >= count) return nullptr;
    const SessionEntry* entry = SessionAt(sessionList, index < 0 ? count - 1 : index);
    if (!entry) return nullptr;
    return OpenSession(connection, entry->desc, false, shortName, longName);
}

}  // namespace velmora
