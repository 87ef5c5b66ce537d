/*
 * Counts answers in a span that starts with the first probe a second or more after the last span's
 * start, and checks the total before the sender.
 */
#include "host/net/probe_answer_limit.h"

namespace velmora {

namespace {

std::string AddressOf(const std::string& sender) {
    const size_t colon = sender.rfind(':');
    return colon == std::string::npos ? sender : sender.substr(0, colon);
}

}  // namespace

bool ProbeAnswerLimit::Allow(const std::string& sender, uint32_t nowMs) {
    // Unsigned subtraction survives the clock's wrap: 0x100 - 0xFFFFFF00 is 512 ms.
    if (!started_ || nowMs - secondStart_ >= 1000) {
        started_ = true;
        secondStart_ = nowMs;
        all_ = 0;
        perSender_.clear();
    }
    if (all_ >= kAllPerSecond) return false;
    const std::string address = AddressOf(sender);
    auto it = perSender_.find(address);
    if (it == perSender_.end()) {
        if (perSender_.size() >= kSendersCounted) return false;
        it = perSender_.emplace(address, 0).first;
    }
    if (it->second >= kPerSenderPerSecond) return false;
    ++it->second;
    ++all_;
    return true;
}

}  // namespace velmora
