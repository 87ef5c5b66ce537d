/*
 * Draws the fates of unguaranteed datagrams from one seeded generator and counts the outcomes.
 * Next tests cut, loss, duplication and holding in that order, and the first that applies ends the
 * call. RawLoss and outside calls of Chance draw from the same sequence, so the order of calls
 * decides which faults come.
 */
#include "host/net/fault_injector.h"

namespace velmora {

// The + 1 keeps seed 0 from a zero state, which would draw zeros for ever.
FaultInjector::FaultInjector(const FaultSettings& settings)
    : settings_(settings), state_(settings.seed * 0x9E3779B97F4A7C15ull + 1) {}

uint32_t FaultInjector::Draw() {
    // xorshift64*: small, fast and the same everywhere.
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return uint32_t((state_ * 0x2545F4914F6CDD1Dull) >> 32);
}

uint32_t FaultInjector::NextDelayMs() {
    if (!settings_.jitterMs) return settings_.delayMs;
    // With delayMs 100 and jitterMs 20 the span is 41, so the result runs from 80 to 120.
    const uint32_t span = 2 * settings_.jitterMs + 1;
    return settings_.delayMs - settings_.jitterMs + Draw() % span;
}

bool FaultInjector::Chance(uint32_t percent) { return percent && Draw() % 100 < percent; }

bool FaultInjector::Silence() {
    if (!settings_.dead) return false;
    ++counts_.silenced;
    return true;
}

bool FaultInjector::RawLoss() {
    if (Silence()) return true;
    if (!Chance(settings_.rawLossPercent)) return false;
    ++counts_.raw;
    return true;
}

FaultInjector::Fate FaultInjector::Next(uint32_t link) {
    ++counts_.datagrams;
    // With disconnectAfter 3, the fourth datagram on a link is the first to be cut.
    if (settings_.disconnectAfter && ++sentPerLink_[link] > settings_.disconnectAfter) {
        ++counts_.cut;
        return Fate::kCut;
    }
    if (Chance(settings_.lossPercent)) {
        ++counts_.dropped;
        return Fate::kDrop;
    }
    if (Chance(settings_.duplicatePercent)) {
        ++counts_.duplicated;
        return Fate::kDuplicate;
    }
    if (settings_.delayMs || Chance(settings_.reorderPercent)) {
        ++counts_.held;
        return Fate::kHold;
    }
    return Fate::kSend;
}

}  // namespace velmora
