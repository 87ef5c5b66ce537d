// The devices that keep a scene's drawing recorded between calls, each with
// the thread it keeps it on. Whatever is about to change what recorded
// drawing reads (a texture's texels) has that thread's devices finish first.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "host/display/pending_writer.h"

namespace velmora {

class KeptDeviceList {
public:
    void Add(PendingWriter* writer);  // kept on the calling thread
    void Remove(PendingWriter* writer);
    // Has every writer kept on the calling thread finish.
    void FinishOnThisThread();

private:
    std::mutex mutex_;
    std::vector<std::pair<PendingWriter*, std::thread::id>> kept_;
    std::atomic<int> count_{0};  // kept_.size(), read without the lock
};

// The process's list (devices and textures are process-wide).
KeptDeviceList& KeptDevices();

}  // namespace velmora
