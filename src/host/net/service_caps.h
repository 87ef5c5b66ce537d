// The capabilities the service reports of its link (GetCaps,
// GetPlayerCaps): the largest message, the queue depth, the link's speed,
// its latency and the headers a message carries on it. The session sizes
// its bundles, paces its sends and times its resends and lifetimes by
// them.
#pragma once

#include <cstdint>

#include "host/net/direct_play.h"
#include "host/net/link_transport.h"
#include "host/net/net_service_config.h"

namespace velmora {

// The latency reported is at least this (a resend timer of a quarter
// second: sooner, a repeat only follows its original on a fast link) and
// at most this (a far end slower than that is lost anyway).
inline constexpr uint32_t kLeastServiceLatencyMs = 63;
inline constexpr uint32_t kMostServiceLatencyMs = 5000;

// The link's speed as the service reports it and budgets its link by.
uint32_t ServiceHundredBaud(const NetServiceConfig& config);

// The latency a full message meets one way on the transport's links.
uint32_t ServiceLatencyMs(LinkTransport& transport, const NetServiceConfig& config);

// The capabilities of a host's or a client's service.
void FillServiceCaps(DPCAPS* caps, bool host, LinkTransport& transport, const NetServiceConfig& config);

}  // namespace velmora
