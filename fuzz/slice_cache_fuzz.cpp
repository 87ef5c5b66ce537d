// The model banks' slice cache files (".m" outlines and ".p" points): the
// input is put in a folder under both names and read through the file layer
// against a fixed placement and fingerprint. What is taken must be within
// the bytes given (every point 12 bytes of the file); what is refused leaves
// nothing behind; a file that is not a cache file is deleted.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/file/file_system.h"
#include "world/model_cache_files.h"

namespace {

using namespace velmora;

// The fingerprint and placement the seeds are made for.
constexpr uint64_t kFingerprint = 0x51CE51CE51CEull;
constexpr float kMatrix[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 300.5f, 12, -40, 1};

struct Setup {
    Setup() {
        if (velmora::fuzz::ScratchFolder().empty() || !FileSystem::Create(velmora::fuzz::ScratchFolder())) std::abort();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    const std::string& folder = velmora::fuzz::ScratchFolder();
    velmora::fuzz::WriteBytes(folder, "a.m18", data, size);
    velmora::fuzz::WriteBytes(folder, "a.p18", data, size);
    const bool foreign = size < 4 || (data[0] | data[1] << 8 | data[2] << 16 | uint32_t(data[3]) << 24) != ModelCacheMagic;

    OutlineList cut;
    const ModelCacheRead m = ReadMCache("a.m18", kMatrix, kFingerprint, &cut);
    size_t points = 0;
    for (const Outline& o : cut.outlines) points += o.points.size();
    if (m == ModelCacheRead::kOk ? 72 + 4 * cut.outlines.size() + 12 * points > size : cut.Count() != 0)
        __builtin_trap();
    if ((m == ModelCacheRead::kWrongMagic) != foreign) __builtin_trap();

    std::vector<GridPoint> list;
    const ModelCacheRead p = ReadPCache("a.p18", kMatrix, kFingerprint, &list);
    if (p == ModelCacheRead::kOk ? 72 + 12 * list.size() > size : !list.empty()) __builtin_trap();
    if ((p == ModelCacheRead::kWrongMagic) != foreign) __builtin_trap();
    if (foreign && std::filesystem::exists(folder + "/a.p18")) __builtin_trap();
    return 0;
}
