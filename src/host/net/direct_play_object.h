// The session service object behind IDirectPlay2: one machine's view of a
// session, host or client, over any provider's links.
//
// The host holds a link to each client's machine; clients reach each other
// through it (the host relays their messages, RelayQueue) and learn the
// roster from it. The object's concerns each have a type of their own: the
// members (ServiceRoster), the frames put on the links through a bad
// link's faults (LinkSender), the link's budget shared between this
// machine's messages and the relays (LinkShare, RelayQueue), what waits for
// Receive (ServiceInbox), the game search (SessionSearch), the reported
// capabilities (service_caps.h) and the thread of a real network
// (ServiceThread). This class keeps the session's state and the protocol
// between host and clients: its host's side in direct_play_host.cpp, its
// client's in direct_play_client.cpp, players and groups in
// direct_play_players.cpp.
//
// Everything is guarded by one lock; the provider's links are touched only
// under it (the search runs on its own socket or queue).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/net/direct_play.h"
#include "host/net/link_sender.h"
#include "host/net/link_share.h"
#include "host/net/link_transport.h"
#include "host/net/net_service_config.h"
#include "host/net/relay_queue.h"
#include "host/net/service_caps.h"
#include "host/net/service_frames.h"
#include "host/net/service_inbox.h"
#include "host/net/service_roster.h"
#include "host/net/service_thread.h"
#include "host/net/session_search.h"

namespace velmora {

class DirectPlayObject final : public IDirectPlay2, private LinkServiceSink {
public:
    static constexpr size_t kInboxLimit = ServiceInbox::kLimit;
    // The longest a closing machine services its links so that its last
    // messages and its goodbye leave.
    static constexpr uint32_t kGoodbyeWaitMs = 2000;
    static constexpr size_t kRelayLimit = RelayQueue::kRelayLimit;
    static constexpr uint32_t kLeastLatencyMs = kLeastServiceLatencyMs;
    static constexpr uint32_t kMostLatencyMs = kMostServiceLatencyMs;

    DirectPlayObject(std::unique_ptr<LinkTransport> transport, const NetServiceConfig& config);

    uint32_t AddRef() override;
    uint32_t Release() override;
    HRESULT QueryInterface(const Guid& iid, void** out) override;

    HRESULT Open(const DPSESSIONDESC2* desc, uint32_t flags) override;
    HRESULT Close() override;
    HRESULT GetCaps(DPCAPS* caps, uint32_t flags) override;
    HRESULT CreatePlayer(DPID* id, const DPNAME* name, Event* event, const void* data, uint32_t dataSize,
                         uint32_t flags) override;
    HRESULT DestroyPlayer(DPID id) override;
    HRESULT CreateGroup(DPID* id, const DPNAME* name, const void* data, uint32_t dataSize,
                        uint32_t flags) override;
    HRESULT DestroyGroup(DPID id) override;
    HRESULT EnumSessions(const DPSESSIONDESC2* desc, uint32_t timeOut, EnumSessionsCallback callback,
                         void* context, uint32_t flags) override;
    HRESULT EnumPlayers(const Guid* instance, EnumPlayersCallback callback, void* context,
                        uint32_t flags) override;
    HRESULT GetPlayerCaps(DPID id, DPCAPS* caps, uint32_t flags) override;
    HRESULT Send(DPID from, DPID to, uint32_t flags, const void* data, uint32_t size) override;
    HRESULT Receive(DPID* from, DPID* to, uint32_t flags, void* data, uint32_t* size) override;

    // The machine stops answering without a word (a crash or a pulled
    // cable): its peers find out only through their time-out.
    void GoSilent();
    // With a run log and a bad link (faults set now or earlier), writes the
    // faults injected so far as a "faults" line, under a dump's name when
    // one is given.
    void LogFaults(const char* dump);

private:
    ~DirectPlayObject() override;

    struct HostLink {
        bool welcomed = false;
        DPID player = 0;
    };
    enum class Role { kNone, kHost, kClient };
    enum class Join { kIdle, kConnecting, kWelcomed, kRefused, kFailed };

    // --- the object (direct_play_object.cpp) ---
    void ServiceLinks() override;
    // Asked by the transport, under the lock, before it sends on its own.
    uint32_t LinkRoom(bool* idle) override;
    void PumpLocked();
    void HandleEvent(LinkEvent& event);
    // Takes up the links the faults cut since (LinkSender::TakeCut).
    void ProcessCutsLocked();
    void StartService();
    void StopService();
    // The service's time: its configured clock, else the program's.
    uint32_t Now() const;
    uint32_t WireSize(size_t frameBytes) const { return uint32_t(frameBytes) + transport_->DatagramOverhead(); }
    // Waits (the lock released meanwhile) until done() or the time-out.
    bool WaitLocked(std::unique_lock<std::mutex>& lock, const std::function<bool()>& done, uint32_t timeoutMs);
    SessionInfo SnapshotLocked() const;

    // --- the host's side (direct_play_host.cpp) ---
    void HandleHostFrame(uint32_t link, const ServiceFrame& frame, bool reliable);
    void Route(DPID from, DPID to, const uint8_t* data, size_t size, bool reliable, uint32_t fromLink);
    // One message of player `lane`'s for `to` on a link: the machine's own
    // at once (the caller found room), another player's relayed when there
    // is room.
    void Transmit(DPID lane, DPID to, uint32_t link, const uint8_t* data, size_t size, bool reliable, bool relay);
    // A frame of this machine's own on a link, booked in its lane.
    void SendOwnLocked(uint32_t lane, uint32_t link, const std::vector<uint8_t>& frame, bool reliable);
    // A copy of this machine's own message for a player whose link has no
    // room for it yet: it waits among the relays for that link, in a lane
    // of this machine's own for that link, and goes as that link allows
    // (a newer state of an object taking the place of the one waiting, an
    // unguaranteed copy dropped once out of date).
    void HoldOwnLocked(DPID to, uint32_t link, const uint8_t* data, size_t size, bool reliable);
    // The links a host's Route would send a message to.
    std::vector<uint32_t> RouteLinksLocked(DPID from, DPID to, uint32_t fromLink) const;
    // This machine's own lane (LinkShare::Lane), its shares brought up to
    // date.
    uint32_t OwnLaneLocked();
    // The link's bytes of the last second against its budget (LinkShare).
    bool RoomLocked(uint32_t lane, uint32_t wireBytes);
    void ReleaseRelaysLocked();
    // What a relay's frame costs on its link.
    uint32_t RelayWireSize(const RelayQueue::Relay& relay) const {
        return WireSize(kDeliverFrameHeader + relay.payload.size());
    }
    // The lanes waiting for room at the far end of `link`
    // (RelayQueue::WaitingFor).
    std::map<uint32_t, uint32_t> RelaysWaitingForLocked(uint32_t link);
    // How long a host's relay of another player's unguaranteed message may
    // wait for room on the link before it is dropped, as out of date.
    uint32_t RelayLifetimeLocked() const;
    void BroadcastFrame(const std::vector<uint8_t>& bytes, uint32_t exceptLink);
    void RemoveMemberLocked(DPID id);
    uint32_t BacklogLocked(DPID to);

    // --- the client's side (direct_play_client.cpp) ---
    void HandleClientFrame(const ServiceFrame& frame);
    void LoseSessionLocked();
    // A client's every datagram arrives on its host's link, beside those
    // of the other clients: its budget is at most its share of that link
    // (as the host's welcome gave its speed), brought up to date as
    // clients come and go.
    void LimitToHostLocked();

    std::atomic<uint32_t> refs_{1};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::unique_ptr<LinkTransport> transport_;
    NetServiceConfig config_;
    LinkSender sender_;
    SessionSearch search_;

    Role role_ = Role::kNone;
    bool lost_ = false;
    SessionInfo session_;
    ServiceRoster roster_;
    DPID local_ = 0;
    std::map<uint32_t, HostLink> links_;
    uint32_t hostLink_ = 0;
    Join join_ = Join::kIdle;
    HRESULT joinResult_ = DP_OK;
    // A client's host's link speed, as its welcome told it (0: not told).
    uint32_t hostHundredBaud_ = 0;
    bool createPending_ = false;
    HRESULT createResult_ = DP_OK;
    DPID createdId_ = 0;
    std::string pendingShortName_;
    std::string pendingLongName_;
    ServiceInbox inbox_;
    LinkShare share_;
    RelayQueue relays_;

    ServiceThread service_;
    std::atomic<bool> silent_{false};
};

}  // namespace velmora
