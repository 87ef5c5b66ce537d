#include "host/net/service_caps.h"

#include <algorithm>

#include "host/net/service_frames.h"

namespace velmora {

uint32_t ServiceHundredBaud(const NetServiceConfig& config) {
    return config.hundredBaud ? config.hundredBaud : kServiceHundredBaud;
}

// Half the round trip the transport measured with its small pings, and the
// time the link's speed takes to carry a full message (on a modem the
// greater part: some third of a second at 28,800 baud, where a ping comes
// back in tens of milliseconds; timed by the pings alone, the session
// repeated every large message before its acknowledgement could be back).
// Before anything is measured (a host that no one joined yet) the carrying
// time alone. At least a floor, below which a repeat would follow its
// original at once on a fast link.
uint32_t ServiceLatencyMs(LinkTransport& transport, const NetServiceConfig& config) {
    const uint32_t roundTrip = transport.RoundTripMs();
    const uint64_t speed = uint64_t(ServiceHundredBaud(config)) * 100 / 8;
    const uint64_t full = uint64_t(kServiceMaxBufferSize + kDeliverFrameHeader) + transport.DatagramOverhead();
    const uint64_t carry = full * 1000 / (speed ? speed : 1);
    const uint64_t latency = std::max<uint64_t>(roundTrip / 2 + carry, kLeastServiceLatencyMs);
    return latency > kMostServiceLatencyMs ? kMostServiceLatencyMs : uint32_t(latency);
}

void FillServiceCaps(DPCAPS* caps, bool host, LinkTransport& transport, const NetServiceConfig& config) {
    caps->dwFlags = DPCAPS_GUARANTEEDSUPPORTED | (host ? DPCAPS_ISHOST : 0);
    caps->dwMaxBufferSize = kServiceMaxBufferSize;
    caps->dwMaxQueueSize = kServiceMaxQueueSize;
    caps->dwMaxPlayers = kServiceMaxPlayers;
    caps->dwHundredBaud = ServiceHundredBaud(config);
    caps->dwLatency = ServiceLatencyMs(transport, config);
    caps->dwMaxLocalPlayers = 1;
    // What a message this machine sends carries on the link besides its
    // bytes, as the link's budget books it: the service's frame (a host
    // delivers, a client hands its messages to the host), the transport's
    // header and the datagram's.
    const uint32_t frame = host ? kDeliverFrameHeader : kDataFrameHeader;
    caps->dwHeaderLength = frame + transport.DatagramOverhead();
    caps->dwTimeout = config.peerTimeoutMs;
}

}  // namespace velmora
