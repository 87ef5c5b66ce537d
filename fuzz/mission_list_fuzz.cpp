// Mission-list scripts: the input's first byte chooses the valley (low
// bits) and the list ("single" or "multi", top bit); the rest is written
// as that valley's list script and listed on a set-up screen by
// LoadMissionList, as the set-up does. A script the loader refuses, or a
// 31st mission, ends the program there (thrown here); otherwise the list
// must hold at most 30 missions, each named, with the entry after the last
// empty, and every name readable while the screen keeps its machine.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "fatal_as_exception.h"
#include "frontend/setup/setup_screen.h"
#include "fuzz_support.h"
#include "platform/file/file_system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    static FileSystem* files = FileSystem::Create(fuzz::ScratchFolder());
    (void)files;
    fuzz::ThrowOnFatalErrors();
    if (size < 1) return 0;
    const uint32_t valley = uint32_t(data[0] & 0x7F) % uint32_t(kValleyCount);
    const char* list = (data[0] & 0x80) ? "multi" : "single";
    std::string folder = ValleyFolder(valley);  // ".\aiscript\<valley>"
    folder = folder.substr(2);
    for (char& c : folder)
        if (c == '\\') c = '/';
    const std::string file = folder + "/" + list + ".bin";
    fuzz::WriteBytes(fuzz::ScratchFolder(), file, data + 1, size - 1);
    {
        SetupScreen screen(kSetupAgainstComputer);
        try {
            LoadMissionList(&screen, list, valley);
        } catch (const fuzz::FatalEnd&) {
            std::filesystem::remove(std::filesystem::path(fuzz::ScratchFolder()) / file);
            return 0;
        }
        const uint32_t count = screen.missionCount[valley];
        if (screen.valley != valley || count > uint32_t(MP_MAX_MISSIONCOUNT)) std::abort();
        for (uint32_t k = 0; k < count; ++k)
            if (!screen.missions[k].name || std::strlen(screen.missions[k].name) > size) std::abort();
        if (screen.missions[count].name != nullptr) std::abort();
        if (screen.selectedMission[valley] > count) std::abort();
    }
    std::filesystem::remove(std::filesystem::path(fuzz::ScratchFolder()) / file);
    return 0;
}
