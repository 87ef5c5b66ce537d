// Damaged files in bulk: seeded mutations of a full save (bytes changed,
// chunks cut, counts and sizes rewritten) go through the scanner and the
// loader with records that carry only their ids and two free fortresses. Every
// file the scanner calls good must load; none may crash or read past its
// end (the sanitizers watch).
#include <gtest/gtest.h>

#include <random>

#include "fort/fort.h"
#include "fort/fort_lists.h"
#include "savegame/load_save_file.h"
#include "savegame/scan_save_file.h"
#include "support/id_only_record_routines.h"
#include "savegame/save_record_routines.h"
#include "support/save_file_writer.h"

namespace velmora {
namespace {

using namespace test;

std::vector<uint8_t> FullSave() {
    SaveHeaderFields h;
    h.forts = 2;
    h.units = 2;
    h.objects = 3;
    SaveFileWriter w;
    w.Header(h).Script().Records(2, 1, 0).Records(3, 2, 0).Records(7, 1, 0).Records(2, 1, 1);
    w.Records(5, 1, 1).Records(4, 1, 2).Blocks(1);
    w.Route(64, 2, {0.0f, 0.5f, -1.0f, -1.0f, 0.25f, 1.0f, -1.0f, -1.0f}).End();
    return w.Bytes();
}

TEST(SaveFileMutationTest, GoodScansLoadAndNothingCrashes) {
    TheSaveRecordRoutines = IdOnlyRecordRoutines();
    Fort* forts[2] = {new Fort(&TheFortList, &TheFortFreeList), new Fort(&TheFortList, &TheFortFreeList)};
    const std::vector<uint8_t> base = FullSave();
    {
        SaveContext c;
        ASSERT_TRUE(ScanSaveBytes(base, c));
    }
    std::mt19937 rng(20261210);
    int good = 0;
    for (int i = 0; i < 1500; ++i) {
        std::vector<uint8_t> bytes = base;
        const int kind = int(rng() % 4);
        const size_t at = rng() % bytes.size();
        if (kind == 0) {
            for (int n = 0; n < 4; ++n) bytes[(at + n * 37) % bytes.size()] = uint8_t(rng());
        } else if (kind == 1) {
            bytes.resize(at);
        } else {
            // A chunk header's count or size word (headers start at multiples
            // of nothing in particular: aim at the first few chunks).
            const size_t word = (at & ~size_t(3)) % 200;
            const uint32_t v = kind == 2 ? uint32_t(rng()) : uint32_t(rng() % 8);
            if (word + 4 <= bytes.size())
                for (int b = 0; b < 4; ++b) bytes[word + size_t(b)] = uint8_t(v >> (8 * b));
        }
        SaveContext scan;
        const bool scanned = ScanSaveBytes(bytes, scan);
        SaveContext load;
        const bool loaded = LoadSaveBytes(bytes, load);
        if (scanned) {
            ++good;
            EXPECT_TRUE(loaded) << i;
        }
        for (Fort* f : forts) {
            UnlinkFort(f);
            LinkFortAtTail(f, &TheFortFreeList);
        }
    }
    EXPECT_GT(good, 0);
    for (Fort* f : forts) {
        f->Release();
        delete f;
    }
    TheFortList = FortList{};
    TheFortFreeList = FortList{};
    TheSaveRecordRoutines = RecordCodecRoutines();
}

}  // namespace
}  // namespace velmora
