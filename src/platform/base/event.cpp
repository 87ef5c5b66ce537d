/*
 * Keeps the event as a flag under a mutex, with a condition variable to wake waiters.
 */
#include "platform/base/event.h"

#include <chrono>

namespace velmora {

void Event::Set() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        set_ = true;
    }
    signal_.notify_one();
}

bool Event::Wait(uint32_t timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (timeoutMs == kInfinite) {
        // The predicate ignores spurious wakeups and returns at once if Set came before the wait.
        signal_.wait(lock, [this] { return set_; });
    } else if (!signal_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return set_; })) {
        return false;
    }
    set_ = false;
    return true;
}

bool Event::IsSet() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return set_;
}

}  // namespace velmora
