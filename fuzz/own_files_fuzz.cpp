// The register of own files: the input is "OwnFiles.dat", read by a file
// layer made on its folder. A register taken must write back to bytes that
// read to the same entries; none of its names is served from a loose copy
// that is not there.
#include <strings.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "fuzz_support.h"
#include "platform/file/file_system.h"
#include "platform/file/own_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& root = velmora::fuzz::ScratchFolder();
    velmora::fuzz::WriteBytes(root, velmora::kOwnFilesName, data, size);
    velmora::FileSystem files(root);

    velmora::OwnFileMap taken;
    if (!velmora::ReadOwnFileRegister(std::span<const uint8_t>(data, size), &taken)) {
        if (!taken.empty()) __builtin_trap();
        return 0;
    }
    if (taken.size() > velmora::kMaxOwnFiles) __builtin_trap();
    velmora::OwnFileMap again;
    if (!velmora::ReadOwnFileRegister(velmora::OwnFileRegisterBytes(taken), &again) || again != taken)
        __builtin_trap();
    for (const auto& entry : taken) {
        if (entry.first.empty() || entry.first.size() > velmora::kMaxOwnFileName) __builtin_trap();
        if (entry.first.find('/') == std::string::npos && entry.first.find('\\') == std::string::npos &&
            strcasecmp(entry.first.c_str(), velmora::kOwnFilesName) != 0 && files.ServesOwnLooseFile(entry.first.c_str()))
            __builtin_trap();
    }
    return 0;
}
