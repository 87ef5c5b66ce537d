// What a provider gives the session service: connections between machines
// that carry guaranteed (ordered, reliable) and unguaranteed datagrams, and
// the datagrams of the session search.
//
// One object per session service object; it is only touched under that
// object's lock. Links are numbered by the transport, never 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

struct FaultSettings;

struct LinkEvent {
    enum Kind { kConnected, kDisconnected, kReceived, kProbe };
    Kind kind = kReceived;
    uint32_t link = 0;
    bool reliable = false;
    std::string from;  // the searcher of a probe
    std::vector<uint8_t> data;
};

// Called by a transport that delivers on its own schedule (the in-process
// one) when the owner should take its events.
class LinkServiceSink {
public:
    virtual void ServiceLinks() = 0;
    // The bytes the link may still carry within the current second (its
    // ceiling less what it carried in the last second, none once the
    // second holds the budget); `idle` when it
    // carried nothing. A transport that repeats or holds back datagrams on
    // its own asks before it puts them on the link.
    virtual uint32_t LinkRoom(bool* idle) {
        *idle = true;
        return UINT32_MAX;
    }

protected:
    ~LinkServiceSink() = default;
};

class LinkTransport {
public:
    virtual ~LinkTransport() = default;

    virtual void SetSink(LinkServiceSink* sink) { (void)sink; }
    // Host side: accept connections and answer the session search. The
    // address the game connection can be reached at goes to `port` (0 when
    // the transport has no ports).
    virtual bool Listen(uint16_t* port) = 0;
    // Client side: starts connecting to a host found by the search (its
    // address as the search reported it, and the game port it announced).
    // The link, or 0; kConnected or kDisconnected follows.
    virtual uint32_t Connect(const std::string& address, uint16_t port) = 0;
    virtual bool Send(uint32_t link, const uint8_t* data, size_t length, bool reliable) = 0;
    // Ends a link after what was sent on it; the far end sees kDisconnected.
    virtual void Disconnect(uint32_t link) = 0;
    // Whether a link ended by Disconnect still delivers what was sent on it
    // or waits for the far end to take its goodbye; the owner keeps
    // servicing the transport meanwhile.
    virtual bool Departing() { return false; }
    // The next event, without waiting; false when none.
    virtual bool Poll(LinkEvent* event) = 0;
    // Datagrams still queued towards the far end of a link.
    virtual uint32_t Backlog(uint32_t link) = 0;
    // How long a silent far end is waited for before the link drops.
    virtual void SetTimeout(uint32_t link, uint32_t ms) = 0;

    // The search: a searcher sends probes, hosts see kProbe and answer.
    virtual bool Probe(const uint8_t* data, size_t length) = 0;
    virtual void Answer(const std::string& to, const uint8_t* data, size_t length) = 0;
    // The next answer, waiting at most waitMs; false when none came.
    virtual bool PollAnswer(std::string* from, std::vector<uint8_t>* data, uint32_t waitMs) = 0;
    virtual void EndProbing() = 0;

    // Whether the owner must run a thread that waits on WaitHandles() and
    // services the links (a real network); the in-process transport
    // services through its sink instead.
    virtual bool NeedsServiceThread() const = 0;
    // Descriptors to wait on for input (may be empty).
    virtual std::vector<int> WaitHandles() const { return {}; }
    // After an operation of the owner (outside its lock): lets an in-process
    // transport deliver what was sent.
    virtual void Settle() {}
    // The machine stops answering without a word (tests of dead peers).
    virtual void GoSilent() {}
    // Arriving datagrams lost on purpose below the transport (a bad link's
    // raw loss).
    virtual uint32_t RawDropped() const { return 0; }
    // The link's faults changed (ChangeLinkFaults): a transport that loses
    // arriving datagrams on purpose takes them up. A dead link loses them
    // all; Silenced() counts those.
    virtual void ChangeFaults(const FaultSettings&) {}
    virtual uint32_t Silenced() const { return 0; }

    // What the transport put on the network so far, in bytes as the link
    // carries them (its own headers, acknowledgements and pings, and each
    // datagram's IP and UDP headers included); false when it counts
    // nothing of its own.
    virtual bool WireBytesSent(uint64_t* bytes) {
        (void)bytes;
        return false;
    }
    // The headers one of the owner's datagrams carries on the link besides
    // its bytes.
    virtual uint32_t DatagramOverhead() const { return 0; }
    // The longest round trip the transport measured on any of its links, in
    // ms; 0 when it measures none.
    virtual uint32_t RoundTripMs() { return 0; }
};

}  // namespace velmora
