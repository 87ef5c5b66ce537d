// The 3D device's drawing threads.
//
// A frame's triangles are rasterised band by band on several threads. The
// number of threads is the count of processors the process may run on (its
// affinity, not the machine's count: pinned to fewer, it starts fewer), at
// most 8, or the environment variable VELMORA_RENDER_THREADS (1 draws
// everything on the calling thread, as tests may ask).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace velmora {

// Threads to draw with: VELMORA_RENDER_THREADS when it holds a number from
// 1 to 64, else the processors this process may run on, from 1 to 8.
int RenderThreadCount();
// The processors the calling process may run on (at least 1).
int UsableProcessorCount();

// A fixed set of threads that run numbered jobs of one batch at a time. The
// calling thread works on the batch too, so count threads need count - 1
// helpers.
class RenderWorkers {
public:
    explicit RenderWorkers(int count);
    ~RenderWorkers();
    RenderWorkers(const RenderWorkers&) = delete;
    RenderWorkers& operator=(const RenderWorkers&) = delete;

    int Count() const { return count_; }
    // Runs job(worker, index) for every index in [0, jobs), each once, on any
    // of the threads (worker numbers them 0 .. Count() - 1; 0 is the caller),
    // and returns when all have finished. Only as many helpers as there are
    // jobs besides the caller's are woken (and waited for).
    void Run(int jobs, const std::function<void(int worker, int index)>& job);

private:
    void Work(int worker);
    void Drain(int worker);

    int count_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    uint64_t batch_ = 0;   // guarded by mutex_
    int busy_ = 0;         // helpers still on the batch, guarded by mutex_
    int tickets_ = 0;      // helpers still to join the batch, guarded by mutex_
    bool stopping_ = false;
    const std::function<void(int, int)>* job_ = nullptr;
    int jobs_ = 0;
    std::atomic<int> next_{0};
};

}  // namespace velmora
