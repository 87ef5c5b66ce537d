// The session service object behind IDirectPlay2: one machine's view of a
// session, host or client, over any provider's links.
//
// Everything below is guarded by one lock; the provider's links are touched
// only under it (the search runs on its own socket or queue). Providers of
// a real network get a service thread that waits for input and takes the
// links' events; the in-process provider services on its own schedule.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/net/direct_play.h"
#include "host/net/fault_injector.h"
#include "host/net/link_budget.h"
#include "host/net/link_transport.h"
#include "host/net/net_service_config.h"
#include "host/net/probe_answer_limit.h"
#include "host/net/service_frames.h"
#include "platform/base/clock.h"

namespace velmora {

class DirectPlayObject final : public IDirectPlay2, private LinkServiceSink {
public:
    static constexpr size_t kInboxLimit = 4096;
    // The longest a closing machine services its links so that its last
    // messages and its goodbye leave.
    static constexpr uint32_t kGoodbyeWaitMs = 2000;
    // How long this machine's own lane counts as holding a message back
    // after it last found no room (its session tries again within tens of
    // milliseconds while it has something to send).
    static constexpr uint32_t kLocalHeldMs = 100;
    // Relays held back for one machine at most; beyond, its oldest
    // unguaranteed one goes, and when all are guaranteed the machine does
    // not keep up with the game: its link is given up and its player
    // reported lost to everyone, as a time-out reports it.
    static constexpr size_t kRelayLimit = 256;
    // The latency reported is at least this (a resend timer of a quarter
    // second: sooner, a repeat only follows its original on a fast link)
    // and at most this (a far end slower than that is lost anyway).
    static constexpr uint32_t kLeastLatencyMs = 63;
    static constexpr uint32_t kMostLatencyMs = 5000;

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

    struct Member {
        bool group = false;
        std::string shortName;
        std::string longName;
        uint32_t link = 0;  // the host's link to the member's machine; 0 local
    };
    struct HostLink {
        bool welcomed = false;
        DPID player = 0;
    };
    struct Inbound {
        DPID from = 0;
        DPID to = 0;
        std::vector<uint8_t> data;
    };
    struct Held {
        uint32_t due = 0;
        uint32_t link = 0;
        bool untilNext = false;
        std::vector<uint8_t> bytes;
    };
    // A message of another player the host relays once its link has room.
    struct Relay {
        DPID lane = 0;  // the player it is from
        uint32_t link = 0;
        bool reliable = false;
        uint32_t queued = 0;
        std::vector<uint8_t> bytes;
    };
    struct Found {
        SessionInfo info;
        std::string address;
    };
    enum class Role { kNone, kHost, kClient };
    enum class Join { kIdle, kConnecting, kWelcomed, kRefused, kFailed };

    void ServiceLinks() override;
    // Asked by the transport, under the lock, before it sends on its own.
    uint32_t LinkRoom(bool* idle) override;
    void PumpLocked();
    void HandleEvent(LinkEvent& event);
    void HandleHostFrame(uint32_t link, const ServiceFrame& frame, bool reliable);
    void HandleClientFrame(const ServiceFrame& frame);
    void Route(DPID from, DPID to, const uint8_t* data, size_t size, bool reliable, uint32_t fromLink);
    // One message of `lane`'s on a link: the machine's own at once (the
    // caller found room), another player's relayed when there is room.
    void Transmit(DPID lane, uint32_t link, std::vector<uint8_t> bytes, bool reliable, bool relay);
    // The links a host's Route would send a message to.
    uint32_t RouteCountLocked(DPID from, DPID to, uint32_t fromLink) const;
    // The link's bytes of the last second against its budget (LinkBudget).
    bool RoomLocked(DPID lane, uint32_t wireBytes);
    void BookLocked(DPID lane, uint32_t wireBytes);
    uint32_t WireSize(size_t frameBytes) const { return uint32_t(frameBytes) + transport_->DatagramOverhead(); }
    void ReleaseRelaysLocked();
    void SendFrame(uint32_t link, const std::vector<uint8_t>& bytes, bool reliable);
    void ReleaseHeld(uint32_t link, bool nextOnly);
    void CutLink(uint32_t link);
    void ProcessCutsLocked();
    // Takes up faults changed since (ChangeLinkFaults).
    void TakeUpFaultsLocked();
    void BroadcastFrame(const std::vector<uint8_t>& bytes, uint32_t exceptLink);
    void Deliver(DPID from, DPID to, std::vector<uint8_t> data);
    void RemoveMemberLocked(DPID id);
    void LoseSessionLocked();
    uint32_t BacklogLocked(DPID to);
    // How long a host's relay of another player's unguaranteed message may
    // wait for room on the link before it is dropped, as out of date.
    uint32_t RelayLifetimeLocked() const;
    uint32_t PlayerCountLocked() const;
    SessionInfo SnapshotLocked() const;
    void FillCaps(DPCAPS* caps);
    // The link's latency as the capabilities report it (the session times
    // its resends and lifetimes by it): half the longest round trip
    // measured, with the time the link's speed takes for a full message;
    // that time alone while nothing was measured.
    uint32_t LatencyLocked();
    void StartService();
    void StopService();
    void ServiceThread();
    // The service's time: its configured clock, else the program's.
    uint32_t Now() const;
    // The link budget's clock: the program's own, as the session's pacing
    // (on a frame clock a run plays a modem game in the game's time, the
    // session and the service agreeing on what a second holds; a player's
    // program runs both on real time).
    static uint32_t BudgetNow() { return NowMs(); }
    // Waits (the lock released meanwhile) until done() or the time-out.
    template <class Done>
    bool WaitLocked(std::unique_lock<std::mutex>& lock, Done done, uint32_t timeoutMs);

    std::atomic<uint32_t> refs_{1};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::unique_ptr<LinkTransport> transport_;
    NetServiceConfig config_;
    FaultInjector faults_;
    uint32_t faultsGeneration_ = 0;
    // Faults were set on this link at some time: its counts are logged.
    bool faultsSeen_ = false;
    // Search probes answered, bounded per sender and second.
    ProbeAnswerLimit probeAnswers_;

    Role role_ = Role::kNone;
    bool lost_ = false;
    SessionInfo session_;
    std::map<DPID, Member> members_;
    DPID local_ = 0;
    Event* event_ = nullptr;
    DPID nextId_ = 0x101;
    std::map<uint32_t, HostLink> links_;
    uint32_t hostLink_ = 0;
    Join join_ = Join::kIdle;
    HRESULT joinResult_ = DP_OK;
    bool createPending_ = false;
    HRESULT createResult_ = DP_OK;
    DPID createdId_ = 0;
    std::string pendingShortName_;
    std::string pendingLongName_;
    std::deque<Inbound> inbox_;
    std::deque<Held> held_;
    LinkBudget budget_;
    std::deque<Relay> relays_;
    uint32_t relaysExpired_ = 0;
    // When this machine's own message last found no room: for a while
    // after, its lane counts as holding something back, so that relays
    // from lanes that sent more, or as much and waited less, wait for it
    // instead of taking every bit of room as it comes free (a host's
    // message to all players needs room for a copy to each of them at
    // once). Since when it has been held back, for as long as its session
    // keeps trying.
    bool localHeld_ = false;
    uint32_t localHeldAt_ = 0;
    uint32_t localHeldSince_ = 0;
    std::vector<Found> found_;
    std::vector<uint32_t> cuts_;

    std::mutex searchMutex_;
    std::thread service_;
    std::atomic<bool> stopService_{false};
    std::atomic<bool> silent_{false};
};

}  // namespace velmora
