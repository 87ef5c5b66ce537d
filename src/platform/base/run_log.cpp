/*
 * Appends formatted lines to one shared file, chosen on first use from the environment or by an
 * explicit path. The atomic state lets callers test for logging without the lock; the lock guards
 * the file pointer and keeps each line whole.
 */
#include "platform/base/run_log.h"

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace velmora {
namespace {

std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}

std::FILE* g_file = nullptr;
// 0 not yet looked at, 1 on, 2 off.
std::atomic<int> g_state{0};

// Reads the setting once; called under the lock.
void OpenFromSetting() {
    // A second thread may have passed the unlocked test too; it finds the state already decided
    // here.
    if (g_state.load() != 0) return;
    const char* path = std::getenv("VELMORA_RUN_LOG");
    if (path && *path) g_file = std::fopen(path, "a");
    g_state.store(g_file ? 1 : 2);
}

}  // namespace

bool RunLogEnabled() {
    if (g_state.load() == 0) {
        std::lock_guard<std::mutex> hold(Lock());
        OpenFromSetting();
    }
    return g_state.load() == 1;
}

void RunLog(const char* format, ...) {
    if (!RunLogEnabled()) return;
    std::lock_guard<std::mutex> hold(Lock());
    // The path may have been cleared between the enabled test and taking the lock.
    if (!g_file) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(g_file, format, args);
    va_end(args);
    std::fputc('\n', g_file);
    std::fflush(g_file);
}

void SetRunLogPath(const std::string& path) {
    std::lock_guard<std::mutex> hold(Lock());
    if (g_file) std::fclose(g_file);
    g_file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
    g_state.store(g_file ? 1 : 2);
}

uint64_t RunLogWallMs() {
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count());
}

}  // namespace velmora
