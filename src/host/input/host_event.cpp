/*
 * A mutex-guarded flag carries the signal from Set to Wait, so a Set that comes before any Wait is
 * kept.
 */
#include "host/input/host_event.h"

#include <chrono>

namespace velmora {

void HostEvent::Set() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        signalled_ = true;
    }
    wake_.notify_one();
}

bool HostEvent::Wait(uint32_t timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (timeoutMs == kHostWaitInfinite) {
        wake_.wait(lock, [this] { return signalled_; });
    } else if (!wake_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return signalled_; })) {
        return false;
    }
    // Cleared under the lock, so one Set releases one waiter; Sets repeated before that merge.
    signalled_ = false;
    return true;
}

}  // namespace velmora
