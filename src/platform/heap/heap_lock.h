// Recursive lock with an explicit nesting count.
//
// The allocator must be able to drop every nesting level of a lock held by
// the current thread before it calls the error handler (which may show a box
// for a long time or allocate itself) and take them all again afterwards, so
// the count is kept here rather than hidden inside a recursive mutex. The
// lock is constant-initialised: it works before any static constructor runs.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace velmora {

namespace heap_detail {
// Regions of pages a thread released while it held a pool's lock, waiting
// to go back to the region cache or the system until the lock is let go:
// giving memory back may take a system call that stops every thread of the
// process for a while, and no other thread should wait for it on the lock.
inline constexpr uint32_t kDeferredReturnSlots = 16;
struct DeferredReturns {
    void* base[kDeferredReturnSlots];
    size_t size[kDeferredReturnSlots];
    size_t touched[kDeferredReturnSlots];
    uint32_t count;
};
extern constinit thread_local DeferredReturns t_deferredReturns;
// Returns what the calling thread has waiting (no lock held).
void FlushDeferredReturns();
}  // namespace heap_detail

// A cheap identity of the calling thread (address of a thread-local byte).
inline uintptr_t HeapThreadToken() {
    static thread_local char marker;
    return reinterpret_cast<uintptr_t>(&marker);
}

class HeapLock {
public:
    constexpr HeapLock() = default;
    HeapLock(const HeapLock&) = delete;
    HeapLock& operator=(const HeapLock&) = delete;

    void Lock() {
        uintptr_t self = HeapThreadToken();
        if (owner_.load(std::memory_order_relaxed) == self) {
            ++nesting_;
            return;
        }
        LockMutex();
        owner_.store(self, std::memory_order_relaxed);
        nesting_ = 1;
    }
    // Takes the lock only when no other thread holds it.
    bool TryLock() {
        uintptr_t self = HeapThreadToken();
        if (owner_.load(std::memory_order_relaxed) == self) {
            ++nesting_;
            return true;
        }
        // A lock seen held is not tried: the try alone would take the
        // lock's line away from the thread that holds it.
        if (owner_.load(std::memory_order_relaxed) != 0 || !mutex_.try_lock()) return false;
        owner_.store(self, std::memory_order_relaxed);
        nesting_ = 1;
        return true;
    }
    void Unlock() {
        if (--nesting_ == 0) {
            owner_.store(0, std::memory_order_relaxed);
            mutex_.unlock();
            if (heap_detail::t_deferredReturns.count) heap_detail::FlushDeferredReturns();
        }
    }
    bool HeldByCurrentThread() const {
        return owner_.load(std::memory_order_relaxed) == HeapThreadToken();
    }
    uint32_t Nesting() const { return HeldByCurrentThread() ? nesting_ : 0; }

    // Drops every level held by this thread; returns how many to retake.
    uint32_t ReleaseAll() {
        if (!HeldByCurrentThread()) return 0;
        uint32_t levels = nesting_;
        nesting_ = 0;
        owner_.store(0, std::memory_order_relaxed);
        mutex_.unlock();
        if (heap_detail::t_deferredReturns.count) heap_detail::FlushDeferredReturns();
        return levels;
    }
    void Reacquire(uint32_t levels) {
        if (levels == 0) return;
        LockMutex();
        owner_.store(HeapThreadToken(), std::memory_order_relaxed);
        nesting_ = levels;
    }

private:
    // Heap operations hold the lock for well under a microsecond: a waiter
    // spins a little before it sleeps, since putting threads to sleep and
    // waking them one by one on every release made them queue behind each
    // other (each call costing a round trip through the scheduler).
    void LockMutex() {
        for (int spin = 0; spin < 200; ++spin) {
            // Watched by reading, tried only when it looks free: every try
            // writes the lock's line and takes it from its holder.
            if (owner_.load(std::memory_order_relaxed) == 0 && mutex_.try_lock()) return;
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
        mutex_.lock();
    }

    std::mutex mutex_;
    std::atomic<uintptr_t> owner_{0};
    uint32_t nesting_ = 0;
};

// Scoped holder that does nothing for an unserialised pool.
class HeapLockGuard {
public:
    HeapLockGuard(HeapLock& lock, bool enabled) : lock_(enabled ? &lock : nullptr) {
        if (lock_) lock_->Lock();
    }
    ~HeapLockGuard() {
        if (lock_) lock_->Unlock();
    }
    HeapLockGuard(const HeapLockGuard&) = delete;
    HeapLockGuard& operator=(const HeapLockGuard&) = delete;

private:
    HeapLock* lock_;
};

// Scoped holder of a lock taken only if free at once (or not needed at all:
// an unserialised pool); Held() says whether the caller may go on.
class HeapTryLockGuard {
public:
    HeapTryLockGuard(HeapLock& lock, bool enabled) : lock_(enabled ? &lock : nullptr) {
        held_ = !lock_ || lock_->TryLock();
        if (!held_) lock_ = nullptr;
    }
    ~HeapTryLockGuard() {
        if (lock_) lock_->Unlock();
    }
    bool Held() const { return held_; }
    HeapTryLockGuard(const HeapTryLockGuard&) = delete;
    HeapTryLockGuard& operator=(const HeapTryLockGuard&) = delete;

private:
    HeapLock* lock_;
    bool held_;
};

// The process-wide heap lock: pool creation and destruction, the pool list
// and the error handler's bookkeeping.
HeapLock& GlobalHeapLock();

}  // namespace velmora
