#include "host/net/link_share.h"

#include "platform/base/clock.h"

namespace velmora {

LinkShare::LinkShare(LinkTransport* transport, uint32_t hundredBaud) : transport_(transport), budget_(hundredBaud) {}

uint32_t LinkShare::Now() { return NowMs(); }

bool LinkShare::Observe(uint32_t now) {
    uint64_t sent = 0;
    const bool counts = transport_->WireBytesSent(&sent);
    if (counts) budget_.ObserveLink(now, sent);
    return counts;
}

bool LinkShare::Room(uint32_t lane, uint32_t wireBytes, std::map<uint32_t, uint32_t> waiting, uint32_t local) {
    const uint32_t now = Now();
    Observe(now);
    if (localHeld_ && now - localHeldAt_ <= kLocalHeldMs) waiting[local] = localHeldSince_;
    else localHeld_ = false;
    return budget_.Fits(now, lane, wireBytes, waiting);
}

void LinkShare::HoldLocal() {
    const uint32_t now = Now();
    if (!localHeld_ || now - localHeldAt_ > kLocalHeldMs) localHeldSince_ = now;
    localHeld_ = true;
    localHeldAt_ = now;
}

void LinkShare::Book(uint32_t lane, uint32_t wireBytes) {
    const uint32_t now = Now();
    budget_.Book(now, lane, wireBytes, Observe(now));
}

uint32_t LinkShare::TransportRoom(bool* idle) {
    const uint32_t now = Now();
    Observe(now);
    const uint32_t last = budget_.LastSecond(now);
    *idle = last == 0;
    // As for this machine's own datagrams: while the second is within the
    // budget, up to the ceiling.
    return last >= budget_.Budget() ? 0 : budget_.Ceiling() - last;
}

}  // namespace velmora
