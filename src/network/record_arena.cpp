/*
 * Hands out pieces of one fixed byte block and takes them back. Descriptors, addressed by index,
 * cut the block into pieces that are either on the free list, kept in address order, or on the
 * used list, newest first. Allocate takes from the first free piece that is large enough, and
 * Release uses the index stored in front of the caller's bytes to find the piece and put it back.
 * Indexes of idle descriptors wait in a separate stack.
 */
#include "network/record_arena.h"

#include "platform/base/byte_io.h"

namespace velmora {

RecordArena::RecordArena(uint32_t size) : block_(size) {
    if (size == 0) return;
    const uint32_t d = TakeDescriptor();
    descriptors_[d].start = 0;
    descriptors_[d].size = size;
    LinkAfter(freeHead_, kNone, d);
}

// Grows the table by 32 when the stack is empty. Indexes are pushed from high to low, so the
// lowest comes off first: a new arena gets 0 for its initial free block. The resize can move the
// table, so no Descriptor reference may be held across this call.
uint32_t RecordArena::TakeDescriptor() {
    if (spareDescriptors_.empty()) {
        const uint32_t first = uint32_t(descriptors_.size());
        descriptors_.resize(first + kDescriptorGrowth);
        for (uint32_t i = kDescriptorGrowth; i-- > 0;) spareDescriptors_.push_back(first + i);
    }
    const uint32_t d = spareDescriptors_.back();
    spareDescriptors_.pop_back();
    descriptors_[d] = Descriptor{};
    return d;
}

void RecordArena::ReturnDescriptor(uint32_t d) {
    descriptors_[d] = Descriptor{};
    spareDescriptors_.push_back(d);
}

// The list given by head must be the one d is on: when d has no previous entry, it is head that
// moves on to the next.
void RecordArena::Unlink(uint32_t& head, uint32_t d) {
    Descriptor& x = descriptors_[d];
    if (x.previous != kNone) descriptors_[x.previous].next = x.next;
    else head = x.next;
    if (x.next != kNone) descriptors_[x.next].previous = x.previous;
    x.next = x.previous = kNone;
}

void RecordArena::LinkAfter(uint32_t& head, uint32_t after, uint32_t d) {
    Descriptor& x = descriptors_[d];
    x.previous = after;
    // Read before the last step overwrites the same next field; kNone as after means insertion at
    // the front.
    x.next = after == kNone ? head : descriptors_[after].next;
    if (x.next != kNone) descriptors_[x.next].previous = d;
    if (after == kNone) head = d;
    else descriptors_[after].next = d;
}

uint8_t* RecordArena::Allocate(uint32_t size) {
    // Compared before the hidden word is added, so that a huge request cannot wrap round to a
    // small need. With the default size the largest request is 0x7FFFC bytes.
    if (size > Size() - kHiddenWord) return nullptr;
    const uint32_t need = size + kHiddenWord;
    uint32_t f = freeHead_;
    while (f != kNone && descriptors_[f].size < need) f = descriptors_[f].next;
    if (f == kNone) return nullptr;
    uint32_t d;
    if (descriptors_[f].size == need) {
        // The whole free block becomes the allocation.
        Unlink(freeHead_, f);
        d = f;
    } else {
        d = TakeDescriptor();
        // Bound only after TakeDescriptor, which may have moved the table. The allocation takes
        // the low end, so the free remainder keeps its place in the address order. In a new
        // default arena a request for 100 bytes takes 0 to 103, leaves 524184 bytes free from 104
        // and returns offset 4.
        Descriptor& free = descriptors_[f];
        descriptors_[d].start = free.start;
        descriptors_[d].size = need;
        free.start += need;
        free.size -= need;
    }
    descriptors_[d].used = true;
    LinkAfter(usedHead_, kNone, d);
    ++usedCount_;
    uint8_t* base = block_.data() + descriptors_[d].start;
    StoreU32LE(base, d);
    return base + kHiddenWord;
}

bool RecordArena::Release(uint8_t* p) {
    // A pointer equal to the block's end passes, because a zero-byte allocation at the very end
    // has exactly that address.
    if (!p || p < block_.data() + kHiddenWord || p > block_.data() + block_.size()) return false;
    const uint32_t start = uint32_t(p - block_.data()) - kHiddenWord;
    const uint32_t d = LoadU32LE(block_.data() + start);
    // The word read may be any bytes, so it counts only if it names a used descriptor that starts
    // at this very place.
    if (d >= descriptors_.size() || !descriptors_[d].used || descriptors_[d].start != start) return false;
    Unlink(usedHead_, d);
    --usedCount_;
    descriptors_[d].used = false;

    // Free neighbours in address order: the last block below and the first
    // above the released one.
    uint32_t below = kNone;
    uint32_t above = freeHead_;
    while (above != kNone && descriptors_[above].start < start) {
        below = above;
        above = descriptors_[above].next;
    }
    const uint32_t end = start + descriptors_[d].size;
    const bool mergeBelow = below != kNone && descriptors_[below].start + descriptors_[below].size == start;
    const bool mergeAbove = above != kNone && descriptors_[above].start == end;
    if (mergeBelow) {
        // Sizes are added before ReturnDescriptor clears them. Free 0-15, released 16-31 and free
        // 32-63 become one block of 64 bytes at 0.
        descriptors_[below].size += descriptors_[d].size;
        ReturnDescriptor(d);
        if (mergeAbove) {
            descriptors_[below].size += descriptors_[above].size;
            Unlink(freeHead_, above);
            ReturnDescriptor(above);
        }
    } else if (mergeAbove) {
        // The upper block grows downwards and needs no relinking, as no free block lies between
        // the two.
        descriptors_[above].start = start;
        descriptors_[above].size += descriptors_[d].size;
        ReturnDescriptor(d);
    } else {
        LinkAfter(freeHead_, below, d);
    }
    return true;
}

uint32_t RecordArena::FreeBlockCount() const {
    uint32_t n = 0;
    for (uint32_t f = freeHead_; f != kNone; f = descriptors_[f].next) ++n;
    return n;
}

// Counts the hidden words too: a free block of n bytes serves a request of at most n - 4.
uint32_t RecordArena::FreeBytes() const {
    uint32_t n = 0;
    for (uint32_t f = freeHead_; f != kNone; f = descriptors_[f].next) n += descriptors_[f].size;
    return n;
}

uint32_t RecordArena::LargestFree() const {
    uint32_t n = 0;
    for (uint32_t f = freeHead_; f != kNone; f = descriptors_[f].next)
        if (descriptors_[f].size > n) n = descriptors_[f].size;
    return n;
}

}  // namespace velmora
