#include "savegame/load_save_file.h"

#include "platform/debug/call_trace.h"

namespace velmora {

int LoadSaveFile(SaveLoadRecord* record, const char*) {
    TraceCall("LoadSaveFile");
    record->savedTime = 0;
    return 1;
}

}  // namespace velmora
