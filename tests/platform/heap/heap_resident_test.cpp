// A new page of variable-size blocks is made resident when it is added, in
// one call, rather than page by page as its blocks are first written: each
// of those first writes would be a fault taken while the pool is locked.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <set>
#include <vector>

#include "heap_test_support.h"

namespace velmora::testing_heap {
namespace {

// Whether every system page of [p, p + n) is resident.
bool Resident(const void* p, size_t n) {
    const size_t unit = size_t(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> flags((n + unit - 1) / unit);
    if (mincore(const_cast<void*>(p), n, flags.data()) != 0) return false;
    for (unsigned char f : flags) {
        if (!(f & 1)) return false;
    }
    return true;
}

TEST_F(HeapTest, NewVariablePageIsResidentBeforeItsBlocksAreWritten) {
    // Medium blocks of the default pool until one lands in a page that none
    // of the earlier ones is in: that page was added for it.
    std::vector<void*> blocks;
    std::set<const heap_detail::PageHeader*> seen;
    const heap_detail::PageHeader* fresh = nullptr;
    for (int i = 0; i < 4000 && !fresh; ++i) {
        void* b = MemAlloc(3000);
        ASSERT_NE(b, nullptr);
        blocks.push_back(b);
        const heap_detail::PageHeader* page = heap_detail::PageOf(b);
        if (i > 0 && !seen.count(page) && page->blocksInUse <= 4) fresh = page;
        seen.insert(page);
    }
    ASSERT_NE(fresh, nullptr);
    // Only a few of its blocks have been handed out (and none written), yet
    // all of its committed bytes are resident.
    EXPECT_GE(fresh->committed, size_t(32768));
    EXPECT_TRUE(Resident(fresh, fresh->committed));
    for (void* b : blocks) MemFree(b);
}

}  // namespace
}  // namespace velmora::testing_heap
