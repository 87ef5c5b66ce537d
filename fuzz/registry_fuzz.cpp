// The registry file: the input is "registry.ini", loaded; the store is saved,
// and what a save writes must load back without a skipped line and save
// again to the very same text.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz_support.h"
#include "host/system/registry_store.h"

namespace {

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& root = velmora::fuzz::ScratchFolder();
    velmora::fuzz::WriteBytes(root, "registry/registry.ini", data, size);
    const std::string path = root + "/registry/registry.ini";
    velmora::RegistryStore store(path);
    if (!store.Load()) return 0;
    uint8_t buffer[64];
    uint32_t got = 0;
    store.Get("Software\\Tarnwell\\Velmora\\1.00.000", "Show Tutorial Menu", velmora::RegistryType::Dword,
              buffer, sizeof buffer, &got);
    if (!store.Save()) return 0;
    const std::string first = ReadText(path);

    velmora::RegistryStore again(path);
    if (!again.Load() || again.skippedLines() != 0) __builtin_trap();
    if (!again.Save()) __builtin_trap();
    if (ReadText(path) != first) __builtin_trap();
    return 0;
}
