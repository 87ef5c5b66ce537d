/*
 * Keeps a locked list of writers with unfinished drawing, each paired with the thread that added
 * it, so that a thread can finish its own and leave other threads' alone.
 */
#include "host/d3d/kept_devices.h"

#include <algorithm>

namespace velmora {

void KeptDeviceList::Add(PendingWriter* writer) {
    std::lock_guard lock(mutex_);
    kept_.emplace_back(writer, std::this_thread::get_id());
    count_.store(int(kept_.size()), std::memory_order_relaxed);
}

void KeptDeviceList::Remove(PendingWriter* writer) {
    std::lock_guard lock(mutex_);
    kept_.erase(std::remove_if(kept_.begin(), kept_.end(), [writer](const auto& k) { return k.first == writer; }),
                kept_.end());
    count_.store(int(kept_.size()), std::memory_order_relaxed);
}

void KeptDeviceList::FinishOnThisThread() {
    // Relaxed order is enough, since a thread looks only for entries it added itself.
    if (count_.load(std::memory_order_relaxed) == 0) return;
    std::vector<PendingWriter*> mine;
    {
        // The matches are copied and the lock released before any writer runs: finishing calls
        // Remove, which takes this same non-recursive mutex and erases from kept_.
        std::lock_guard lock(mutex_);
        for (const auto& k : kept_)
            if (k.second == std::this_thread::get_id()) mine.push_back(k.first);
    }
    // Each takes itself off the list as it finishes.
    for (PendingWriter* writer : mine) writer->FinishWriting();
}

KeptDeviceList& KeptDevices() {
    static KeptDeviceList list;
    return list;
}

}  // namespace velmora
