// Names of the mutexes of pools shared between processes.
//
// The program never creates such a pool; the naming is kept so that a shared
// pool behaves as designed: the name is "SHI" and the hex product of two
// random numbers drawn after seeding with the thread id XOR the pool's
// address, and a name already in use is replaced by a new one. Without a
// second process, names are claimed in a table of this process, and the
// pool's lock serialises its users.
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/base/game_random.h"
#include "platform/heap/pool_internal.h"

namespace velmora::heap_detail {
namespace {

constexpr int kMaxSharedNames = 64;
// Names claimed by live shared pools; guarded by the global heap lock.
char g_claimedNames[kMaxSharedNames][24];

bool Claimed(const char* name) {
    for (const auto& n : g_claimedNames) {
        if (std::strcmp(n, name) == 0) return true;
    }
    return false;
}

}  // namespace

void FormatSharedPoolMutexName(HeapPool* pool, char* out, size_t outSize) {
    HeapLockGuard global(GlobalHeapLock(), true);
    uint32_t threadId = uint32_t(syscall(SYS_gettid));
    // A generator of its own: naming a pool must not disturb the thread's
    // game sequence.
    GameRandom random(threadId ^ uint32_t(reinterpret_cast<uintptr_t>(pool)));
    // A taken name draws the next two numbers rather than reseeding, which
    // would form the same name again forever.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        uint32_t a = uint32_t(random.Next());
        uint32_t b = uint32_t(random.Next());
        std::snprintf(out, outSize, "SHI%lX", static_cast<unsigned long>(a * b));
        if (!Claimed(out)) break;
    }
    for (auto& n : g_claimedNames) {
        if (n[0] == 0) {
            std::snprintf(n, sizeof n, "%s", out);
            break;
        }
    }
}

void ReleaseSharedPoolMutexName(const char* name) {
    HeapLockGuard global(GlobalHeapLock(), true);
    for (auto& n : g_claimedNames) {
        if (name[0] && std::strcmp(n, name) == 0) {
            n[0] = 0;
            return;
        }
    }
}

}  // namespace velmora::heap_detail
