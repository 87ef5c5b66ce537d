// An auto-reset event: Set wakes one waiter (or the next one to wait) and
// the event clears itself as that waiter returns.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace velmora {

class Event {
public:
    static constexpr uint32_t kInfinite = 0xFFFFFFFFu;

    void Set();
    // true when the event was set within timeoutMs (kInfinite: no limit); the
    // event is cleared again by the wait that takes it.
    bool Wait(uint32_t timeoutMs = kInfinite);
    bool IsSet() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable signal_;
    bool set_ = false;
};

}  // namespace velmora
