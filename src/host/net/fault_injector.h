// Seeded faults on the unguaranteed traffic a session service object sends:
// loss, duplication, reordering, delay and a cut link. The same seed and
// the same sends give the same faults.
#pragma once

#include <cstdint>
#include <map>

#include "host/net/net_service_config.h"

namespace velmora {

class FaultInjector {
public:
    enum class Fate { kSend, kDrop, kDuplicate, kHold, kCut };
    // How often each fate was drawn, and the raw losses.
    struct Counts {
        uint32_t datagrams = 0;
        uint32_t dropped = 0;
        uint32_t duplicated = 0;
        uint32_t held = 0;
        uint32_t cut = 0;
        uint32_t raw = 0;
        // Datagrams lost to a dead link, going out or coming in.
        uint32_t silenced = 0;
    };

    explicit FaultInjector(const FaultSettings& settings = {});

    const FaultSettings& Settings() const { return settings_; }
    // Other faults from now on; the draws and counts go on.
    void Change(const FaultSettings& settings) { settings_ = settings; }
    // A dead link: whether it is, and counts one datagram it lost.
    bool Silence();
    // What happens to the next unguaranteed datagram on a link. kHold: keep
    // it back (for DelayMs, or until the link's next datagram went out when
    // it is a reordering with no delay).
    Fate Next(uint32_t link);
    // The delay of the datagram just held: delayMs, give or take jitterMs.
    uint32_t NextDelayMs();
    // Percent draws for other faults.
    bool Chance(uint32_t percent);
    // Whether an arriving datagram is lost below the transport (counted; a
    // dead link loses all).
    bool RawLoss();
    const Counts& Counted() const { return counts_; }

private:
    uint32_t Draw();

    FaultSettings settings_;
    uint64_t state_;
    std::map<uint32_t, uint32_t> sentPerLink_;
    Counts counts_;
};

}  // namespace velmora
