// Loading the registry file: the time must grow with the number of values,
// not with its square (Complexity reports the fitted order).
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/system/registry_store.h"

namespace velmora {
namespace {

// A registry file of `values` values under one key, in a fresh folder.
std::string WriteRegistryFile(int64_t values) {
    char pattern[] = "/tmp/velmora_registry_bench_XXXXXX";
    if (!mkdtemp(pattern)) return {};
    std::string path = std::string(pattern) + "/registry.ini";
    std::ofstream out(path, std::ios::binary);
    out << "[Software\\Tarnwell\\Velmora\\1.00.000]\n";
    for (int64_t i = 0; i < values; ++i) out << "Value number " << i << "=dword:" << i << "\n";
    return path;
}

void BM_RegistryLoad(benchmark::State& state) {
    const std::string path = WriteRegistryFile(state.range(0));
    if (path.empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    for (auto _ : state) {
        RegistryStore store(path);
        if (!store.Load() || store.skippedLines() != 0) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(store);
    }
    state.SetComplexityN(state.range(0));
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(BM_RegistryLoad)->RangeMultiplier(4)->Range(1024, 65536)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
}  // namespace velmora
