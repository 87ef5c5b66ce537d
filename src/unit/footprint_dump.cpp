// "footdata.txt": the footprint table in use, written as the body of an
// initialiser list of pairs (a developer's dump, offered by a hotkey).
#include "platform/file/file_printf.h"
#include "platform/file/file_system.h"
#include "unit/footprint.h"

namespace velmora {

int WriteFootprintTable() { return WriteFootprintTable(GameFileSystem(), "footdata.txt"); }

int WriteFootprintTable(FileSystem* files, const char* name) {
    if (!files || !name) return 0;
    GameFile* file = files->OpenFile(name, "w", __FILE__, __LINE__);
    if (!file) return 0;
    for (int k = 0; k < kFootprintCount; ++k) {
        FilePrintf(file, "//%s\n", kFootprintNames[k]);
        const FootprintPair* pairs = FootprintPairs(k);
        const int count = FootprintCellCount(k);
        for (int i = 0; i < count; ++i) {
            FilePrintf(file, "{0x%02x,0x%02x},", pairs[i].cell, pairs[i].flags);
            if ((i + 1) % 8 == 0) FilePrintf(file, "\n");
        }
        FilePrintf(file, k < kFootprintCount - 1 ? "{NULL,NULL},\n" : "{NULL,NULL}\n");
    }
    FilePrintf(file, "};\n\n");
    files->CloseFile(&file);
    return 1;
}

}  // namespace velmora
