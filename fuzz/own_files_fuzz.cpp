// The register an earlier version left of its own files: the input is
// "OwnFiles.dat", taken over by a file layer made on its folder. A register
// taken must write back to bytes that read to the same entries; once taken
// (none of its files is there to move) it is gone, and nothing was put in
// the player's folder. One refused stays as it was.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "fuzz_support.h"
#include "platform/file/file_system.h"
#include "platform/file/own_files.h"
#include "platform/file/player_files.h"
#include "support/own_files_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& root = velmora::fuzz::ScratchFolder();
    velmora::fuzz::WriteBytes(root, velmora::kOwnFilesName, data, size);
    velmora::FileSystem files(root);
    const bool left = std::filesystem::exists(std::filesystem::path(root) / velmora::kOwnFilesName);

    velmora::OwnFileMap taken;
    if (!velmora::ReadOwnFileRegister(std::span<const uint8_t>(data, size), &taken)) {
        if (!taken.empty() || !left) __builtin_trap();
        return 0;
    }
    if (left || taken.size() > velmora::kMaxOwnFiles) __builtin_trap();
    if (std::filesystem::exists(std::filesystem::path(root) / velmora::kPlayerFilesFolder)) __builtin_trap();
    velmora::OwnFileMap again;
    if (!velmora::ReadOwnFileRegister(velmora::test::OwnFileRegisterBytes(taken), &again) || again != taken)
        __builtin_trap();
    for (const auto& entry : taken) {
        if (entry.first.empty() || entry.first.size() > velmora::kMaxOwnFileName) __builtin_trap();
    }
    return 0;
}
