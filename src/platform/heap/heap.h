// The program's heap allocator.
//
// All dynamic memory of the game comes from pools: a pool takes whole pages
// of virtual memory from the system, each starting on a 64 KB boundary, and
// serves three size ranges with different page kinds (small blocks of
// 8-byte classes, variable-size blocks, one large block per page). The page
// of any block is found by clearing the low 16 bits of its address, so a
// free needs no search. Every entry point checks the pool's and the page's
// signature, and errors go to the replaceable error handler (heap_error.h).
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora {

struct HeapPool;

// Pool flags.
inline constexpr uint16_t kPoolShared = 0x0001;     // named mutex (implies serialise)
inline constexpr uint16_t kPoolSerialize = 0x0002;  // lock on every call
inline constexpr uint16_t kPoolUnits64K = 0x0010;   // pages in 64 KB units

// Allocation flags.
inline constexpr unsigned kMemZeroInit = 0x0001;
// Variable-size blocks from a separate ring of pages (the entry points never
// ask for it).
inline constexpr unsigned kMemSeparatePages = 0x0002;

// Largest request the heap serves; anything larger fails with null instead
// of wrapping in the size arithmetic.
inline constexpr size_t kMaxHeapRequest = 0xFFFF0000u;

// --- The program's entry points (all on the default pool). -----------------

// size rounded up to 4 (0 serves 4 bytes); not zeroed; null on failure.
void* MemAlloc(size_t size);
// Zeroed count * size bytes; null when the product overflows.
void* MemCalloc(size_t count, size_t size);
// null -> MemAlloc(size); size 0 -> MemFree and null; otherwise resized,
// in place when the block's kind allows, else moved within its pool. On
// failure null comes back and the old block is untouched.
void* MemRealloc(void* block, size_t size);
// null is ignored; a pointer not in a heap page reports MEM_BAD_POINTER and
// frees nothing.
void MemFree(void* block);
// Object storage: size 0 serves 1 byte; null on failure.
void* OperatorNew(size_t size);

// The default pool, created (serialised) on first use.
HeapPool* DefaultPool();

// --- Pool operations. -------------------------------------------------------

// pageSize and fixedBlockSize 0 keep the defaults (16384 and 24).
HeapPool* PoolCreate(uint16_t flags, uint32_t pageSize, uint32_t fixedBlockSize);
// Releases every page; 0, or -1 for a bad pool.
int PoolDestroy(HeapPool* pool);
// Page sizes become 4096, 8192, 16384, 32768 or 65535 (always 65535 in a
// pool of 64 KB units); the large-block limit follows as page size / 4.
// Returns the page size in force, or -1 for a bad pool.
int PoolSetPageSize(HeapPool* pool, uint32_t pageSize);
// Rounded up to 8; refused (-1) when it would not fit a page or when
// fixed-size pages already exist. Returns the size in force.
int PoolSetFixedSize(HeapPool* pool, uint32_t fixedBlockSize);
// Releases every empty page; the number released, or -1 for a bad pool.
int PoolCompact(HeapPool* pool);
// The most bytes the pool may commit (default 0xFFFFFFFE).
int PoolSetCeiling(HeapPool* pool, uint32_t ceiling);
// Empty pages are kept while releasing them would leave the pool below this
// many committed bytes (default 256 KB).
int PoolSetRetainedMinimum(HeapPool* pool, uint32_t bytes);

void* PoolAlloc(HeapPool* pool, size_t size, unsigned flags);
// One block of the pool's fixed block size.
void* PoolAllocFixed(HeapPool* pool, unsigned flags);
// Resizes within the block's own pool (rules as MemRealloc).
void* PoolRealloc(void* block, size_t size);
// 0, or -1 when nothing was freed (bad pointer or pool).
int PoolFree(void* block);

// --- Queries (diagnostics and tests). ----------------------------------------

size_t PoolCommittedBytes(const HeapPool* pool);
// Pages of one kind (0..4) the pool holds.
int PoolPageCount(HeapPool* pool, int kind);
// Kind of the page holding a block (0..4), or -1 when it is not a heap block.
int HeapBlockPageKind(const void* block);
// Bytes the caller may use in a block.
size_t HeapBlockUsableSize(const void* block);
HeapPool* HeapBlockPool(const void* block);

}  // namespace velmora
