// Mission scripts: the file through the script reader, then a mission
// machine on what it accepted, run at its three entries.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "platform/file/file_system.h"
#include "script/script_image.h"
#include "script/script_vm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    static FileSystem* files = FileSystem::Create(fuzz::ScratchFolder());
    fuzz::WriteBytes(fuzz::ScratchFolder(), "mission.bin", data, size);
    GameFile* file = files->OpenFile("mission.bin", "rb", __FILE__, __LINE__);
    if (!file) return 0;
    auto image = std::make_shared<ScriptImage>();
    image->path = "mission.bin";
    const ScriptReadError error = ReadScriptImage(file, *image, nullptr);
    files->CloseFile(&file);
    if (error != ScriptReadError::None) return 0;
    MissionScriptImage = image;
    {
        ScriptVM vm(nullptr);
        for (uint32_t entry = 0; entry < 3; ++entry) {
            vm.Restart(entry);
            RunScriptTick(&vm);
            RunScriptTick(&vm);
        }
    }
    MissionScriptImage.reset();
    return 0;
}
