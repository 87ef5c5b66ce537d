// Seeds of the object-cells target: one file of each cell-set encoding,
// stamped for the target's fingerprint.
#include "fuzz_support.h"
#include "support/sector_cache_writer.h"

int main(int argc, char** argv) {
    using velmora::test::CellSetEncoding;
    using velmora::test::ObjectCellsFileWriter;
    // Every file is stamped with this value, so it has to equal the target's own fingerprint.
    constexpr uint64_t kFingerprint = 0xCE115CE115ull;
    velmora::fuzz::SeedFolder seeds(argc, argv);
    // Bounds and radii are fixed here, so the three files differ only in encoding and keys. The
    // lambda returns the writer itself, and each call below stamps it through Bytes.
    auto file = [](CellSetEncoding e, std::vector<int32_t> keys) {
        return ObjectCellsFileWriter().Cells(e, keys).Bounds(1, 2, 3, 4).Radii(5, 4, 16);
    };
    seeds.Add("one.sec", file(CellSetEncoding::kOne, {0x00020001}).Bytes(kFingerprint));
    // The same key is given twice, so this set holds a duplicate.
    seeds.Add("four.sec", file(CellSetEncoding::kFour, {0x00020001, 0x00020001}).Bytes(kFingerprint));
    seeds.Add("array.sec",
              file(CellSetEncoding::kArray, {0x10001, 0x10002, 0x10003, 0x20001, 0x20002}).Bytes(kFingerprint));
    return seeds.Finish();
}
