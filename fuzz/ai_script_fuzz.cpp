// Fortress-AI scripts: the file through the script reader, then an AI
// machine of a fortress on what it accepted, run for a few ticks.
#include <cstddef>
#include <cstdint>

#include "fort/fort.h"
#include "fuzz_support.h"
#include "platform/file/file_system.h"
#include "script/script_image.h"
#include "script/script_vm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    static FileSystem* files = FileSystem::Create(fuzz::ScratchFolder());
    fuzz::WriteBytes(fuzz::ScratchFolder(), "fortai.bin", data, size);
    GameFile* file = files->OpenFile("fortai.bin", "rb", __FILE__, __LINE__);
    if (!file) return 0;
    auto image = std::make_shared<ScriptImage>();
    image->path = "fortai.bin";
    const ScriptReadError error = ReadScriptImage(file, *image, nullptr);
    files->CloseFile(&file);
    if (error != ScriptReadError::None) return 0;
    AiScriptImage = image;
    {
        FortList active, free;
        Fort fort(&active, &free);
        ScriptVM vm(&fort);
        fort.scriptMachine = &vm;
        for (int tick = 0; tick < 4; ++tick) RunScriptTick(&vm);
        fort.scriptMachine = nullptr;
    }
    AiScriptImage.reset();
    return 0;
}
