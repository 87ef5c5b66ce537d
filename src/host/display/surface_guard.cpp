#include "host/display/surface_guard.h"


namespace velmora {

bool SurfaceGuard::Acquire(bool wait) {
    std::unique_lock lock(mutex_);
    const auto me = std::this_thread::get_id();
    if (depth_ > 0 && owner_ == me) {
        ++depth_;
        return true;
    }
    if (depth_ > 0 && !wait) return false;
    released_.wait(lock, [this] { return depth_ == 0; });
    owner_ = me;
    depth_ = 1;
    return true;
}

void SurfaceGuard::Release() {
    std::lock_guard lock(mutex_);
    if (depth_ == 0) return;
    if (--depth_ == 0) {
        owner_ = std::thread::id();
        released_.notify_all();
    }
}

bool SurfaceGuard::HeldByCaller() const {
    std::lock_guard lock(mutex_);
    return depth_ > 0 && owner_ == std::this_thread::get_id();
}

GuardPair::GuardPair(SurfaceGuard* a, SurfaceGuard* b, bool wait) {
    if (a == b) b = nullptr;
    if (!a) std::swap(a, b);
    if (!a) return;
    if (!b) {
        if (!a->Acquire(wait)) return;
    } else if (!wait) {
        if (!a->Acquire(false)) return;
        if (!b->Acquire(false)) {
            a->Release();
            return;
        }
    } else {
        // Wait for one, only try the other, and on failure let go and wait
        // for the other one instead: a thread that keeps one surface locked
        // for a while (a Lock) never deadlocks with a blit between the two.
        for (;;) {
            a->Acquire(true);
            if (b->Acquire(false)) break;
            a->Release();
            std::swap(a, b);
            std::this_thread::yield();
        }
    }
    first_ = a;
    second_ = b;
    held_ = true;
}

GuardPair::~GuardPair() {
    if (!held_) return;
    if (second_) second_->Release();
    if (first_) first_->Release();
}

}  // namespace velmora
