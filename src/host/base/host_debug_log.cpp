/*
 * Appends timestamped lines to a log file whose path is worked out anew for each call. The file is
 * opened and closed per line, and each failure just ends the call, so callers get no sign of it.
 */
#include "host/base/host_debug_log.h"

#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

namespace velmora {
namespace {

// The lock that keeps lines whole; global as any thread may log.
std::mutex g_logLock;

// Makes each missing folder of the file's path.
void MakeFolders(const std::string& file) {
    // Starting at 1 skips a leading slash: "/a/b/c.log" makes "/a", then "/a/b". Results of mkdir
    // are ignored, as existing folders fail too.
    for (size_t slash = file.find('/', 1); slash != std::string::npos; slash = file.find('/', slash + 1)) {
        mkdir(file.substr(0, slash).c_str(), 0755);
    }
}

std::string DefaultPath() {
    // A variable set to an empty string counts as unset.
    if (const char* named = std::getenv("VELMORA_DEBUG_LOG"); named && *named) return named;
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state) {
        return std::string(state) + "/velmora/debug.log";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::string(home) + "/.local/state/velmora/debug.log";
    }
    return std::string();
}

}  // namespace

std::string HostDebugLogPath() { return DefaultPath(); }

void HostDebugLog(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    // Longer messages are cut to 511 characters plus the terminator.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);

    const std::string path = HostDebugLogPath();
    if (path.empty()) return;
    std::lock_guard<std::mutex> lock(g_logLock);
    MakeFolders(path);
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (!file) return;
    char stamp[32] = "";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    std::fprintf(file, "%s %s\n", stamp, text);
    std::fclose(file);
}

}  // namespace velmora
