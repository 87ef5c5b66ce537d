// Queue nodes for the send path: a pool that grows by a fixed number of
// nodes at a time and hands out indices, and doubly linked lists over it.
// Nodes are reused, so a queued message costs no allocation once the pool
// has grown to the traffic's size.
#pragma once

#include <cstdint>
#include <vector>

namespace velmora {

inline constexpr uint32_t kNoNode = 0xFFFFFFFFu;

// T has members `next` and `previous` (indices).
template <class T>
class NodePool {
public:
    explicit NodePool(uint32_t growth) : growth_(growth ? growth : 1) {}

    // A cleared node, or kNoNode when the pool cannot grow.
    uint32_t Take() {
        if (spare_ == kNoNode) Grow();
        if (spare_ == kNoNode) return kNoNode;
        const uint32_t i = spare_;
        spare_ = nodes_[i].next;
        nodes_[i] = T{};
        ++inUse_;
        return i;
    }
    void Return(uint32_t i) {
        nodes_[i] = T{};
        nodes_[i].next = spare_;
        spare_ = i;
        --inUse_;
    }
    T& operator[](uint32_t i) { return nodes_[i]; }
    const T& operator[](uint32_t i) const { return nodes_[i]; }
    uint32_t InUse() const { return inUse_; }
    uint32_t Capacity() const { return uint32_t(nodes_.size()); }
    // A limit on the nodes (0: none); a full pool makes Take fail.
    void SetLimit(uint32_t limit) { limit_ = limit; }

private:
    void Grow() {
        const uint32_t first = uint32_t(nodes_.size());
        uint32_t count = growth_;
        if (limit_ && first + count > limit_) count = limit_ > first ? limit_ - first : 0;
        if (!count) return;
        nodes_.resize(first + count);
        for (uint32_t i = first + count; i-- > first;) {
            nodes_[i].next = spare_;
            spare_ = i;
        }
    }

    std::vector<T> nodes_;
    uint32_t growth_;
    uint32_t limit_ = 0;
    uint32_t spare_ = kNoNode;
    uint32_t inUse_ = 0;
};

// A FIFO list of pool nodes: appended at the tail, walked from the head.
struct NodeList {
    uint32_t head = kNoNode;
    uint32_t tail = kNoNode;
    uint32_t count = 0;

    template <class T>
    void PushBack(NodePool<T>& pool, uint32_t i) {
        pool[i].next = kNoNode;
        pool[i].previous = tail;
        if (tail != kNoNode) pool[tail].next = i;
        else head = i;
        tail = i;
        ++count;
    }
    // Before node `at` (kNoNode: at the tail).
    template <class T>
    void InsertBefore(NodePool<T>& pool, uint32_t at, uint32_t i) {
        if (at == kNoNode) {
            PushBack(pool, i);
            return;
        }
        const uint32_t p = pool[at].previous;
        pool[i].next = at;
        pool[i].previous = p;
        pool[at].previous = i;
        if (p != kNoNode) pool[p].next = i;
        else head = i;
        ++count;
    }
    template <class T>
    void Unlink(NodePool<T>& pool, uint32_t i) {
        const uint32_t n = pool[i].next, p = pool[i].previous;
        if (p != kNoNode) pool[p].next = n;
        else head = n;
        if (n != kNoNode) pool[n].previous = p;
        else tail = p;
        --count;
    }
};

}  // namespace velmora
