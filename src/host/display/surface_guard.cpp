#include "host/display/surface_guard.h"

#include <functional>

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
    if (a && b && std::less<SurfaceGuard*>()(b, a)) std::swap(a, b);
    if (!a) std::swap(a, b);
    if (a && !a->Acquire(wait)) return;
    if (b && !b->Acquire(wait)) {
        if (a) a->Release();
        return;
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
