// The per-surface lock.
//
// A surface is held by one thread at a time: between its Lock and Unlock,
// and for the length of a blit or flip that reads or writes it. The holding
// thread may enter again (a thread that locked a surface may still blit
// from it); another thread waits, or is told the surface is busy when it
// asked not to wait. The software cursor draws from its own thread through
// exactly this lock.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

namespace velmora {

class SurfaceGuard {
public:
    // True when the calling thread now holds the guard (once more).
    bool Acquire(bool wait);
    void Release();
    bool HeldByCaller() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable released_;
    std::thread::id owner_;
    int depth_ = 0;
};

// Holds the guards of up to two surfaces for one operation, both or none,
// never holding one while waiting for the other.
class GuardPair {
public:
    GuardPair(SurfaceGuard* a, SurfaceGuard* b, bool wait);
    ~GuardPair();
    GuardPair(const GuardPair&) = delete;
    GuardPair& operator=(const GuardPair&) = delete;
    bool Held() const { return held_; }

private:
    SurfaceGuard* first_ = nullptr;
    SurfaceGuard* second_ = nullptr;
    bool held_ = false;
};

}  // namespace velmora
