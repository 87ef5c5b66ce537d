#include "host/d3d/render_workers.h"

#include <sched.h>

#include <algorithm>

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

RenderWorkers::RenderWorkers(int count) : count_(count < 1 ? 1 : count) {
    for (int w = 1; w < count_; ++w) threads_.emplace_back([this, w] { Work(w); });
}

RenderWorkers::~RenderWorkers() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void RenderWorkers::Drain(int worker) {
    for (int i = next_.fetch_add(1, std::memory_order_relaxed); i < jobs_;
         i = next_.fetch_add(1, std::memory_order_relaxed)) {
        (*job_)(worker, i);
    }
}

void RenderWorkers::Run(int jobs, const std::function<void(int, int)>& job) {
    if (jobs <= 0) return;
    if (threads_.empty() || jobs == 1) {
        for (int i = 0; i < jobs; ++i) job(0, i);
        return;
    }
    // The caller takes one job; a helper for each of the others, if there
    // are that many.
    const int helpers = std::min(int(threads_.size()), jobs - 1);
    {
        std::lock_guard lock(mutex_);
        job_ = &job;
        jobs_ = jobs;
        next_.store(0, std::memory_order_relaxed);
        busy_ = helpers;
        tickets_ = helpers;
        ++batch_;
    }
    if (helpers == int(threads_.size())) wake_.notify_all();
    else
        for (int i = 0; i < helpers; ++i) wake_.notify_one();
    Drain(0);
    // Every helper leaves the batch before the job (a local of the caller)
    // goes out of scope.
    std::unique_lock lock(mutex_);
    // Every job has been taken: helpers not yet on their feet (on a busy
    // machine they may wait long for a processor) are not waited for.
    busy_ -= tickets_;
    tickets_ = 0;
    finished_.wait(lock, [this] { return busy_ == 0; });
    job_ = nullptr;
}

void RenderWorkers::Work(int worker) {
    uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            // A batch is joined by as many helpers as it has tickets; the
            // others sleep on.
            wake_.wait(lock, [&] { return stopping_ || (batch_ != seen && tickets_ > 0); });
            if (stopping_) return;
            seen = batch_;
            --tickets_;
        }
        Drain(worker);
        {
            std::lock_guard lock(mutex_);
            if (--busy_ == 0) finished_.notify_one();
        }
    }
}

}  // namespace velmora
