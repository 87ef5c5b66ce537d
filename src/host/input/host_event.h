// An auto-reset event, as a worker thread of the game waits on: Set wakes one
// waiter (or the next one to wait), Wait returns true when it was woken and
// false on time-out. kHostWaitInfinite waits without time-out.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace velmora {

inline constexpr uint32_t kHostWaitInfinite = 0xFFFFFFFFu;

class HostEvent {
public:
    void Set();
    bool Wait(uint32_t timeoutMs);

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool signalled_ = false;
};

}  // namespace velmora
