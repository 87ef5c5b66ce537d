// The unit data file: the input is ".\gamedata\gamedata.bin", read through
// the file layer into the game's tables. Every name must then resolve to a
// text inside the string block (or to "").
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_support.h"
#include "game/unit_data.h"
#include "platform/file/file_system.h"
#include "platform/file/game_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& root = velmora::fuzz::ScratchFolder();
    velmora::fuzz::WriteBytes(root, "gamedata/gamedata.bin", data, size);
    velmora::FileSystem files(root);
    velmora::GameFile* file = files.OpenFile(velmora::kUnitDataFileName, "rb", __FILE__, __LINE__);
    if (!file) __builtin_trap();
    char message[256];
    const int result = velmora::ReadUnitDataFile(*file, velmora::kUnitDataFileName, message, sizeof message);
    files.CloseFile(&file);
    if (result == 0) {
        const size_t block = velmora::UnitDataStringBlockSize();
        for (int i = 0; i < velmora::kUnitTypeCount; ++i)
            for (int k = 0; k < 3; ++k)
                if (std::strlen(velmora::UnitTypeName(*velmora::UnitTypeAt(i), k)) > block) __builtin_trap();
        for (int i = 0; i < velmora::WorldEntryCount(); ++i)
            if (std::strlen(velmora::WorldEntryName(*velmora::WorldEntryAt(i))) > block) __builtin_trap();
        velmora::FindWorldEntry("tower");
    }
    velmora::FreeUnitDataWorldEntries();
    velmora::FreeUnitDataStrings();
    return 0;
}
