// Fortress designs applied to fortresses in play: the input is written as
// the design "fuzz" of the general design folder; a fortress is brought
// into play from a spec naming it, away from the origin and turned (its
// design found, read, checked and applied by LoadFortFile), and the design
// is loaded again onto a second fortress already in play with hexes and a
// unit of its own (ApplyFortFileToFort over what stands there). Both then
// run two fortress updates. Hexes may stand only inside the grid's border,
// no fortress may hold more units than its capacity, and its mass and
// position stay numbers.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fort/fort.h"
#include "fort/fort_file.h"
#include "fort/fort_tick.h"
#include "fuzz_support.h"
#include "support/fort/fort_design_files.h"
#include "support/fort/fort_game_fixture.h"

namespace {

velmora::test::FortGameFixture& Game() {
    static velmora::test::FortGameFixture* game = new velmora::test::FortGameFixture;
    return *game;
}

void Check(const velmora::Fort* fort) {
    using namespace velmora;
    for (int i = 0; i < kFortCellCount; ++i) {
        const int x = i / 32, y = i % 32;
        if ((fort->hexGrid[i] & kHexPresent) && (x < 1 || x > 30 || y < 1 || y > 30)) __builtin_trap();
    }
    if (fort->units && fort->units->count > kFortUnitCapacity) __builtin_trap();
    if (!std::isfinite(fort->mass) || !std::isfinite(fort->x) || !std::isfinite(fort->z)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    Game();
    if (!test::WriteDesignFileBytes(".\\forts\\general", "fuzz", ".for", std::vector<uint8_t>(data, data + size)))
        __builtin_trap();
    FortSpec spec;
    spec.designName = "fuzz";
    spec.x = -2400.0f;
    spec.z = 3100.0f;
    spec.heading = 2.2f;
    spec.flags = kFortPresent | kFortDrawn;
    spec.ownId = 0;
    spec.team = 0;
    Fort* started = TheFortFreeList.first;
    if (!started) __builtin_trap();
    started->InitFortFromSpec(spec, 0, 0);
    Fort* standing = Game().BringIntoPlay({". o o #", " o u o"}, 15, 16, kFortPresent | kFortDrawn, 1);
    if (!standing) __builtin_trap();
    LoadFortFile(standing, spec);
    for (int tick = 1; tick <= 2; ++tick) {
        test::FortGameFixture::SetTime(test::kTestGameStartMs + 32u * uint32_t(tick));
        for (Fort* f = TheFortList.first; f; f = f->next) UpdateFort(f);
    }
    for (Fort* f = TheFortList.first; f; f = f->next) Check(f);
    for (Fort* f = TheFortList.first; f;) f = f->ResetFort();
    return 0;
}
