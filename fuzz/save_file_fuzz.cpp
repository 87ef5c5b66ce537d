// Save files: any bytes scanned with the real record checks (every body of
// every record chunk, the header's counts and ids), then given to the
// loader's dispatch with records that carry only their ids (the records'
// own restores have their own target), two free fortresses, a mission map
// route and a file layer rooted in a scratch folder (embedded files are
// written there). The fortresses go back to the free list after every
// input.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "fort/fort.h"
#include "fort/fort_lists.h"
#include "frontend/game_screens.h"
#include "fuzz_support.h"
#include "gui/point_chain.h"
#include "platform/file/file_system.h"
#include "savegame/load_save_file.h"
#include "savegame/save_context.h"
#include "savegame/save_record_routines.h"
#include "savegame/scan_save_file.h"
#include "support/id_only_record_routines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    static Fort* forts[2] = {};
    static MissionMapScreen map;
    if (!forts[0]) {
        FileSystem::Create(fuzz::ScratchFolder());
        forts[0] = new Fort(&TheFortList, &TheFortFreeList);
        forts[1] = new Fort(&TheFortList, &TheFortFreeList);
        TheMissionMapScreen = &map;
    }
    map.points = std::make_unique<PointChain>(48, 0, 63);
    std::span<const uint8_t> bytes(data, size);
    TheSaveRecordRoutines = RecordCodecRoutines();
    SaveContext scan;
    ScanSaveBytes(bytes, scan);
    TheSaveRecordRoutines = test::IdOnlyRecordRoutines();
    SaveContext load;
    LoadSaveBytes(bytes, load);
    for (Fort* f : forts) {
        UnlinkFort(f);
        LinkFortAtTail(f, &TheFortFreeList);
    }
    return 0;
}
