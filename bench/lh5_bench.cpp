// lh5 decode throughput and the cost of opening and reading many small
// archive members through the file layer.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/file/file_system.h"
#include "platform/file/file_test_util.h"
#include "platform/file/lzh_decoder.h"
#include "support/lh5_encoder.h"
#include "support/zpr_writer.h"

namespace velmora {
namespace {

// Built on the first call and kept, so the packed form, the output size and the final comparison
// all rest on the same 8,388,608 bytes.
const std::vector<uint8_t>& MixedMember() {
    static const std::vector<uint8_t> data = test::MixedData(8u << 20, 2024);
    return data;
}

// Packs the mixed data once, on the first call; the benchmark fetches it before its loop, so
// encoding stays out of the timing.
const std::vector<uint8_t>& PackedMixedMember() {
    static const std::vector<uint8_t> packed = test::Lh5Encode(MixedMember());
    return packed;
}

void BM_Lh5Decode8MB(benchmark::State& state) {
    const std::vector<uint8_t>& packed = PackedMixedMember();
    std::vector<uint8_t> out(MixedMember().size());
    auto decoder = std::make_unique<Lh5Decoder>();
    for (auto _ : state) {
        // The decoder and the output buffer are reused by each pass, so the decoder has to be
        // started again on the whole packed input before it can decode from the beginning.
        decoder->Start(packed.data(), packed.size());
        if (!decoder->DecodeTo(out.data(), out.size())) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(out.data());
    }
    // Compared after the loop, so that checking 8 MB is not timed; it sees what the last pass left
    // in the buffer.
    if (out != MixedMember()) state.SkipWithError("decoded bytes differ");
    // Throughput counts unpacked bytes, while the ratio is packed over unpacked, so a smaller
    // ratio means tighter packing.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
    state.counters["ratio"] = double(packed.size()) / double(out.size());
}
BENCHMARK(BM_Lh5Decode8MB)->Unit(benchmark::kMillisecond);

// 10,000 members of 100..2000 bytes; method 0 stored, 1 lh5.
struct SmallMembers {
    // Declared before the file layer and so destroyed after it: the layer is gone before its
    // folder goes.
    test::TempDir dir;
    std::vector<std::string> names;
    std::unique_ptr<FileSystem> fs;

    explicit SmallMembers(int method) {
        test::ZprWriter writer;
        std::vector<uint8_t> pool = test::MixedData(1u << 20, 7);
        for (int i = 0; i < 10000; ++i) {
            char name[64];
            std::snprintf(name, sizeof name, ".\\models\\units\\part%05d.geo", i);
            // Spreads sizes over 100 to 1999 without a random source: member 0 has 100 bytes,
            // member 1 has 100 + 7919 % 1900 = 419.
            size_t size = 100 + size_t(i * 7919) % 1900;
            // The remainder stays below pool size minus member size, so the slice always ends
            // inside the pool. Both products fit an int up to i = 9999; a much larger member count
            // would overflow them.
            size_t at = size_t(i * 104729) % (pool.size() - size);
            std::vector<uint8_t> data(pool.begin() + long(at), pool.begin() + long(at + size));
            if (method == 0) writer.AddStored(name, data);
            else writer.AddLh5(name, data);
            names.push_back(name);
        }
        dir.Write("DATA/DATA0000.ZPR", writer.Build());
        fs = std::make_unique<FileSystem>(dir.Path());
    }
};

void BM_OpenRead10000Members(benchmark::State& state) {
    // Both sets are built on the first call and shared by later calls, whichever argument runs, so
    // writing the archives is never timed.
    static SmallMembers stored(0), packed(1);
    SmallMembers& set = state.range(0) == 0 ? stored : packed;
    std::vector<uint8_t> buffer(4096);
    size_t bytes = 0;
    for (auto _ : state) {
        for (const std::string& name : set.names) {
            GameFile* f = set.fs->OpenFile(name.c_str(), "rb", __FILE__, __LINE__);
            if (!f) {
                state.SkipWithError("member missing");
                return;
            }
            // The size comes from seeking to the end; the seek back is needed for the read to
            // start at the first byte. The largest member, 1999 bytes, fits the 4096-byte buffer.
            f->Seek(0, kSeekEnd);
            long size = f->Tell();
            f->Seek(0, kSeekSet);
            bytes += f->Read(buffer.data(), 1, size_t(size));
            set.fs->CloseFile(&f);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 10000);
    state.SetBytesProcessed(int64_t(bytes));
    state.SetLabel(state.range(0) == 0 ? "stored" : "lh5");
}
BENCHMARK(BM_OpenRead10000Members)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora
