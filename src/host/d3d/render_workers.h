// The 3D device's drawing threads.
//
// A frame's triangles are rasterised band by band on several threads. The
// number of threads is the count of processors the process may run on (its
// affinity, not the machine's count: pinned to fewer, it starts fewer), at
// most 8, or the environment variable VELMORA_RENDER_THREADS (1 draws
// everything on the calling thread, as tests may ask).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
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
//
// Waking a sleeping thread is dear (a system call for the waker and a wait
// for the scheduler), and a frame's drawing may come in batches close
// together: a helper that finishes a batch stays awake for a moment to catch
// the next, and only helpers asleep are woken. Helpers are not kept awake
// ahead of a batch: spinning through the recording of a frame cost more
// processor time than all the frame's drawing, and a late helper only takes
// fewer of the batch's jobs. The caller waits for the helpers on its batch
// spinning for a moment (they are running already), then asleep.
class RenderWorkers {
public:
    explicit RenderWorkers(int count);
    ~RenderWorkers();
    RenderWorkers(const RenderWorkers&) = delete;
    RenderWorkers& operator=(const RenderWorkers&) = delete;

    int Count() const { return count_; }
    // Runs job(worker, index) for every index in [0, jobs), each once, on any
    // of the threads (worker numbers them 0 .. Count() - 1; 0 is the caller),
    // and returns when all have finished. At most mostHelpers helpers, and
    // only as many as there are jobs besides the caller's, join the batch
    // (and are waited for): a batch with little work in it is not worth
    // waking every thread for.
    void Run(int jobs, int mostHelpers, const std::function<void(int worker, int index)>& job);

    // Times a helper was woken from sleep, and batches run with helpers:
    // batches in quick succession share one wake.
    uint64_t Wakes() const { return wakes_.load(std::memory_order_relaxed); }
    uint64_t Batches() const { return batches_; }
    // A short wait in a spinning loop.
    static void Pause();

private:
    void Work(int worker);
    void Drain(int worker);
    // Wakes one sleeping helper if a batch still has tickets for helpers.
    void WakeOneIfNeeded();

    int count_;
    std::vector<std::thread> threads_;
    // The batch: written by the caller before it publishes the batch (the
    // release store of tickets_), read by the helpers that take a ticket.
    const std::function<void(int, int)>* job_ = nullptr;
    int jobs_ = 0;
    std::atomic<int> next_{0};
    std::atomic<int> tickets_{0};    // helpers still to join the batch
    std::atomic<int> busy_{0};       // helpers on the batch (or holding a ticket)
    std::atomic<uint32_t> epoch_{0}; // changes with every batch; sleepers wait on it
    std::atomic<int> sleepers_{0};
    std::atomic<bool> stopping_{false};
    std::atomic<uint64_t> wakes_{0};
    uint64_t batches_ = 0;
};

}  // namespace velmora
