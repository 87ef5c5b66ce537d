/*
 * Writes through the file's own VPrintf and hands its result, a failure value included, to the
 * write observers before returning it.
 */
#include "platform/file/file_printf.h"

#include <cstdarg>

#include "platform/file/file_observer.h"
#include "platform/file/game_file.h"

namespace velmora {

int FilePrintf(GameFile* file, const char* format, ...) {
    if (!file) return -1;
    va_list args;
    va_start(args, format);
    const int written = file->VPrintf(format, args);
    va_end(args);
    NotifyFileWrite(file, long(written));
    return written;
}

}  // namespace velmora
