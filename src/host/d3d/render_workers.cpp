#include "host/d3d/render_workers.h"

#include <sched.h>

#include <algorithm>
#include <chrono>

#include <cstdlib>

namespace velmora {

int RenderThreadCount() {
    if (const char* env = std::getenv("VELMORA_RENDER_THREADS")) {
        char* end = nullptr;
        const long n = std::strtol(env, &end, 10);
        if (end != env && *end == '\0' && n >= 1 && n <= 64) return int(n);
    }
    // More threads than this only add hand-offs for the frames drawn here.
    constexpr int kMostThreads = 8;
    return std::min(UsableProcessorCount(), kMostThreads);
}

int UsableProcessorCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) return count;
    }
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : int(cores);
}

namespace {

// How long a helper stays awake after a batch, looking for the next.
constexpr auto kStayAwake = std::chrono::microseconds(50);

int64_t SteadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
// Pauses the caller spends waiting for its helpers before it sleeps (on a
// busy machine a helper may have lost its processor).
constexpr int kCallerSpins = 4096;

}  // namespace

void RenderWorkers::Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

RenderWorkers::RenderWorkers(int count) : count_(count < 1 ? 1 : count) {
    for (int w = 1; w < count_; ++w) threads_.emplace_back([this, w] { Work(w); });
}

RenderWorkers::~RenderWorkers() {
    stopping_.store(true, std::memory_order_seq_cst);
    epoch_.fetch_add(1, std::memory_order_seq_cst);
    epoch_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void RenderWorkers::Drain(int worker) {
    for (int i = next_.fetch_add(1, std::memory_order_relaxed); i < jobs_;
         i = next_.fetch_add(1, std::memory_order_relaxed)) {
        (*job_)(worker, i);
    }
}

void RenderWorkers::WakeOneIfNeeded() {
    if (tickets_.load(std::memory_order_relaxed) > 0 && sleepers_.load(std::memory_order_seq_cst) > 0)
        epoch_.notify_one();
}

void RenderWorkers::Run(int jobs, int mostHelpers, const std::function<void(int, int)>& job) {
    if (jobs <= 0) return;
    if (threads_.empty() || jobs == 1 || mostHelpers <= 0) {
        for (int i = 0; i < jobs; ++i) job(0, i);
        return;
    }
    ++batches_;
    // The caller takes one job; a helper for each of the others, if there
    // are that many and the caller wants that many.
    const int helpers = std::min({int(threads_.size()), jobs - 1, mostHelpers});
    job_ = &job;
    jobs_ = jobs;
    next_.store(0, std::memory_order_relaxed);
    busy_.store(helpers, std::memory_order_relaxed);
    tickets_.store(helpers, std::memory_order_release);
    epoch_.fetch_add(1, std::memory_order_seq_cst);
    // Helpers still awake from the last batch take their tickets by
    // themselves; as many sleeping ones as are wanted are woken (and a
    // helper that joins while tickets are left wakes one more).
    const int asleep = sleepers_.load(std::memory_order_seq_cst);
    if (asleep > 0) {
        if (helpers >= asleep) epoch_.notify_all();
        else
            for (int i = 0; i < helpers; ++i) epoch_.notify_one();
    }
    Drain(0);
    // Every job has been taken: helpers that have not joined yet (on a busy
    // machine they may wait long for a processor) are not waited for.
    busy_.fetch_sub(tickets_.exchange(0, std::memory_order_acq_rel), std::memory_order_relaxed);
    // Every helper leaves the batch before the job (a local of the caller)
    // goes out of scope.
    // They are running already, so a short spin usually sees them off; a
    // helper that has lost its processor is waited for asleep, not by
    // spinning against it for the processor.
    for (int spins = 0; spins < kCallerSpins && busy_.load(std::memory_order_acquire) != 0; ++spins) Pause();
    for (int busy = busy_.load(std::memory_order_acquire); busy != 0; busy = busy_.load(std::memory_order_acquire))
        busy_.wait(busy, std::memory_order_acquire);
    job_ = nullptr;
}

void RenderWorkers::Work(int worker) {
    uint32_t seen = epoch_.load(std::memory_order_acquire);
    for (;;) {
        // Join the batch if it has a ticket left.
        int tickets = tickets_.load(std::memory_order_relaxed);
        bool joined = false;
        while (tickets > 0 && !joined)
            joined = tickets_.compare_exchange_weak(tickets, tickets - 1, std::memory_order_acquire,
                                                    std::memory_order_relaxed);
        if (joined) {
            WakeOneIfNeeded();
            Drain(worker);
            if (busy_.fetch_sub(1, std::memory_order_acq_rel) == 1) busy_.notify_one();
            continue;
        }
        if (stopping_.load(std::memory_order_acquire)) return;
        // Stay awake a moment for the next batch, then sleep until one comes.
        const int64_t until = SteadyNanoseconds() + std::chrono::nanoseconds(kStayAwake).count();
        uint32_t now = epoch_.load(std::memory_order_acquire);
        for (int spins = 1; now == seen; ++spins) {
            Pause();
            if (spins % 64 == 0) {
                const int64_t time = SteadyNanoseconds();
                if (time > until) break;
            }
            now = epoch_.load(std::memory_order_acquire);
        }
        if (now == seen) {
            sleepers_.fetch_add(1, std::memory_order_seq_cst);
            if (epoch_.load(std::memory_order_seq_cst) == seen) {
                epoch_.wait(seen, std::memory_order_seq_cst);
                wakes_.fetch_add(1, std::memory_order_relaxed);
            }
            sleepers_.fetch_sub(1, std::memory_order_seq_cst);
            now = epoch_.load(std::memory_order_acquire);
        }
        seen = now;
    }
}

}  // namespace velmora
