// The fixed block a session keeps its outgoing message records in.
//
// First fit over a free list in address order. Every allocation has a
// hidden 4-byte word in front holding the index of its block descriptor, so
// a release finds its block without a search. A released block merges with
// both free neighbours, so freeing everything always leaves one block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora {

class RecordArena {
public:
    static constexpr uint32_t kDefaultSize = 0x80000;
    static constexpr uint32_t kDescriptorGrowth = 32;
    static constexpr uint32_t kHiddenWord = 4;

    explicit RecordArena(uint32_t size = kDefaultSize);
    RecordArena(const RecordArena&) = delete;
    RecordArena& operator=(const RecordArena&) = delete;

    // size bytes, or null when no free block fits.
    uint8_t* Allocate(uint32_t size);
    // Returns a block; false (nothing changed) for a pointer that is not a
    // live allocation of this arena.
    bool Release(uint8_t* p);

    // For checks: free blocks, their bytes, the largest, used blocks.
    uint32_t FreeBlockCount() const;
    uint32_t FreeBytes() const;
    uint32_t LargestFree() const;
    uint32_t UsedBlockCount() const { return usedCount_; }
    uint32_t Size() const { return uint32_t(block_.size()); }
    // The offset of an allocation's first byte within the block.
    uint32_t OffsetOf(const uint8_t* p) const { return uint32_t(p - block_.data()); }

private:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    struct Descriptor {
        uint32_t start = 0;
        uint32_t size = 0;
        uint32_t next = kNone;
        uint32_t previous = kNone;
        bool used = false;
    };

    uint32_t TakeDescriptor();
    void ReturnDescriptor(uint32_t d);
    void Unlink(uint32_t& head, uint32_t d);
    void LinkAfter(uint32_t& head, uint32_t after, uint32_t d);

    std::vector<uint8_t> block_;
    std::vector<Descriptor> descriptors_;
    std::vector<uint32_t> spareDescriptors_;
    uint32_t freeHead_ = kNone;
    uint32_t usedHead_ = kNone;
    uint32_t usedCount_ = 0;
};

}  // namespace velmora
