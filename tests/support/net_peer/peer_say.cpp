/*
 * Prints one printf-style line and adds the newline itself, so formats need none.
 */
#include "support/net_peer/peer_say.h"

#include <cstdarg>
#include <cstdio>

namespace velmora::test {

void Say(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::printf("\n");
    std::fflush(stdout);
}

}  // namespace velmora::test
