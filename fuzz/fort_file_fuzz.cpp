// Fortress designs applied to fortresses in play: the input is written as
// the design "fuzz" of the general design folder; a fortress is brought
// into play from a spec naming it, away from the origin and turned (its
// design found, read, checked and applied by LoadFortFile), and the design
// is loaded again onto a second fortress already in play with hexes and a
// unit of its own (ApplyFortFileToFort over what stands there). Both then
// run two fortress updates. Hexes may stand only inside the grid's border,
// no fortress may hold more units than its capacity, its mass, position
// and tech level stay numbers, and its stocks numbers a value count holds.
// Then the fortress builder applies the design to the standing fortress as
// its load does (LoadBuilderDesign), which must leave its points and class
// within the builder's ranges and its shares fractions; and the design,
// also written as "forts\fuzz.for", is listed as the fortress choice lists
// it (its class read by ReadFortFileClass for the entry) and as the file
// dialog lists the folder.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fort/fort.h"
#include "fort/fort_file.h"
#include "fort/fort_builder.h"
#include "fort/fort_tick.h"
#include "frontend/builder/builder_design.h"
#include "frontend/builder/builder_tables.h"
#include "gui/menu/disk_lists.h"
#include "gui/menu/menu_list_entry.h"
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
    // Its stocks and tech level are numbers the game can count and save.
    for (const float stock : {fort->crystal, fort->ore, fort->rock})
        if (!(stock >= 0.0f && stock < 2147483648.0f)) __builtin_trap();
    if (!std::isfinite(fort->techLevel)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    Game();
    const std::vector<uint8_t> bytes(data, data + size);
    if (!test::WriteDesignFileBytes(".\\forts\\general", "fuzz", ".for", bytes) ||
        !test::WriteDesignFileBytes(".\\forts", "fuzz", ".for", bytes))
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

    FortBuilder builder;
    if (LoadBuilderDesign(builder, standing, "fuzz")) {
        if (builder.budget < 0 || builder.budget > kBuilderMaxPoints) __builtin_trap();
        if (builder.classIndex < 0 || builder.classIndex >= kBuilderClassCount) __builtin_trap();
        for (const float share : {builder.crystalShare, builder.oreShare, builder.rockShare})
            if (!(share >= 0.0f && share <= 1.0f)) __builtin_trap();
        Check(standing);
    }
    for (Fort* f = TheFortList.first; f;) f = f->ResetFort();

    SetFortClassReader(ReadFortFileClass);
    const int32_t fortClass = ReadFortFileClass(".\\forts\\fuzz.for");
    MenuListEntry* choice = nullptr;
    const int32_t listed = BuildFortList(&choice, "for");
    if (listed != MenuListCount(choice)) __builtin_trap();
    if (fortClass >= 0 && listed < 7) __builtin_trap();  // a readable design is listed
    FreeMenuList(choice);
    FreeMenuList(ScanFileList(".\\forts\\", ".for"));
    SetFortClassReader(nullptr);
    return 0;
}
