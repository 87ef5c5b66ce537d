// Reference counting of display objects.
//
// Surfaces, palettes, clippers and the display device are shared the way the
// game expects of its display interfaces: whoever is handed one owns one
// reference and gives it back with Release(); the object goes away with its
// last reference. RefPtr holds one reference for code that prefers RAII.
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

namespace velmora {

class RefCounted {
public:
    RefCounted() = default;
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

    uint32_t AddRef() { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
    // Returns the references left; the object is deleted when that is 0.
    uint32_t Release() {
        uint32_t left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0) delete this;
        return left;
    }
    uint32_t RefCount() const { return refs_.load(std::memory_order_relaxed); }

protected:
    virtual ~RefCounted() = default;

private:
    std::atomic<uint32_t> refs_{1};
};

// Owns one reference. Adopt() takes over a reference the caller already
// holds (as returned through an out pointer by a Create... call).
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(const RefPtr& o) : p_(o.p_) { if (p_) p_->AddRef(); }
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ~RefPtr() { Reset(); }
    RefPtr& operator=(RefPtr o) noexcept { std::swap(p_, o.p_); return *this; }

    static RefPtr Adopt(T* p) { RefPtr r; r.p_ = p; return r; }
    static RefPtr Share(T* p) { if (p) p->AddRef(); return Adopt(p); }

    void Reset() { if (p_) std::exchange(p_, nullptr)->Release(); }
    T* Get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // For Create...(&out) calls: releases what is held and hands out the slot.
    T** Out() { Reset(); return &p_; }

private:
    T* p_ = nullptr;
};

}  // namespace velmora
