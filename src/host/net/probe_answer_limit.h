// How many search probes a host answers. A probe is a small datagram whose
// sender address nobody checks, and the answer (the session's description)
// is larger: answered without bound, a host would flood any machine whose
// address someone writes as the sender of probes. A searcher sends one or
// two probes a search and searches every few seconds, so a few answers a
// second to one address, and a bounded number to all, serve every honest
// searcher; the rest is dropped.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace velmora {

class ProbeAnswerLimit {
public:
    // Answers within one second: to one address, and to all together.
    static constexpr uint32_t kPerSenderPerSecond = 8;
    static constexpr uint32_t kAllPerSecond = 64;
    // Addresses counted within one second; probes from further ones are
    // dropped until the second ends.
    static constexpr size_t kSendersCounted = 256;

    // Whether a probe from `sender` ("address" or "address:port": the port
    // is not part of the sender, a searcher takes a new one for each
    // search) may be answered at `nowMs`; an answered probe is counted.
    bool Allow(const std::string& sender, uint32_t nowMs);

private:
    bool started_ = false;
    uint32_t secondStart_ = 0;
    uint32_t all_ = 0;
    std::unordered_map<std::string, uint32_t> perSender_;
};

}  // namespace velmora
