/*
 * Turns sound device result codes into readable text for the trace log, as when SoundManager::Init
 * cannot create its primary buffer.
 */
#include "host/sound/sound_device.h"
#include "platform/sound/sound_manager.h"

namespace velmora {

// The result is a string literal, so it is never null and the caller must not free it. Success has
// no case of its own and would come back as the unrecognized text, so test for host::kDsOk before
// calling. A new code needs its own case here to be told apart in the log.
const char* SoundErrorText(int32_t result) {
    switch (result) {
        case host::kDsErrAllocated: return "Resources are already in use by another caller";
        case host::kDsErrControlUnavail: return "The control (volume, pan, etc..) requested is not available";
        case host::kDsErrInvalidCall: return "This function is not valid for the current state of this object";
        case host::kDsErrPrioLevelNeeded:
            return "The caller does not have the priority level required for the function to succeed";
        case host::kDsErrBadFormat: return "The specified wave format is not supported";
        case host::kDsErrNoDriver: return "No sound driver is available for use";
        case host::kDsErrAlreadyInitialized: return "This object is already initialized";
        case host::kDsErrBufferLost: return "The buffer memory has been lost and must be restored";
        case host::kDsErrNoInterface: return "The requested COM interface is not available";
        case host::kDsErrNoAggregation: return "This object does not support aggregation";
        case host::kDsErrOutOfMemory: return "Cannot allocate sufficient memory to complete the caller's request";
        case host::kDsErrInvalidParam: return "An invalid parameter was passed to the returning function";
        default: return "Unrecognized Direct Sound Error";
    }
}

}  // namespace velmora
