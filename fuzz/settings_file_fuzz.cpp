// The settings loader: the input is a whole ".str" file read through the
// file layer. It is taken only when it is exactly one record of version
// 1.6 and size 340; a taken record has levels 0..10 and a name that ends
// within its 20 bytes; a refused one leaves the record as it was.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "frontend/settings.h"
#include "platform/base/byte_io.h"
#include "platform/file/file_system.h"

namespace {

// One folder for the whole run, holding the file of the current input.
const std::string& Folder() {
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmora-settings-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) __builtin_trap();
        velmora::FileSystem::Create(pattern);
        return pattern;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = Folder() + "/Fuzz.str";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) __builtin_trap();
    if (size && std::fwrite(data, 1, size, f) != size) __builtin_trap();
    std::fclose(f);

    velmora::SettingsRecord record = velmora::DefaultSettings();
    record.options[velmora::kOption8] = 1234;
    const int taken = velmora::LoadSettingsFile(&record, "Fuzz.str");
    const bool valid = size == velmora::kSettingsRecordSize && velmora::LoadU32LE(data) == 0x3FCCCCCDu &&
                       velmora::LoadU32LE(data + 4) == 340u;
    if (taken != (valid ? 1 : 0)) __builtin_trap();
    if (!taken) {
        if (record.options[velmora::kOption8] != 1234) __builtin_trap();
        return 0;
    }
    if (record.effectsLevel > 10 || record.interfaceLevel > 10 || record.musicLevel > 10) __builtin_trap();
    if (std::memchr(record.name, 0, sizeof record.name) == nullptr) __builtin_trap();
    if (std::memcmp(record.keyRemap, data + 40, 256) != 0) __builtin_trap();
    return 0;
}
