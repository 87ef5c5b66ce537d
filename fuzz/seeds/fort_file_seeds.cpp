// Seeds of fuzz_fort_file: designs of the design-file writer in each
// version with hexes, fortified hexes and units (the command unit among
// them), one over its style's budget, one with more units than a fortress
// holds, and one with hexes and units on the grid's border.
#include "fuzz_support.h"
#include "support/design_file_writer.h"

int main(int argc, char** argv) {
    velmora::fuzz::SeedFolder seeds(argc, argv);
    using velmora::test::DesignFileDesc;
    using velmora::test::DesignVersion;
    auto design = [](DesignVersion v) {
        DesignFileDesc d;
        d.version = v;
        d.techLevel = 2.0f;
        d.name = "Seed keep";
        d.cells = {{16, 16, false, false}, {17, 16, true, false}, {15, 16, false, false}, {16, 17, false, false}};
        d.units = {{0, 16, 16, 8, "CMD8"}, {2, 17, 16, 1, "SMALL"}, {4, 15, 16, 0, ""}};
        return d;
    };
    seeds.Add("design_10.for", velmora::test::WriteDesignFile(design(DesignVersion::k10)));
    seeds.Add("design_11.for", velmora::test::WriteDesignFile(design(DesignVersion::k11)));
    seeds.Add("design_12.for", velmora::test::WriteDesignFile(design(DesignVersion::k12)));
    DesignFileDesc rich = design(DesignVersion::k12);
    rich.style = 5;
    rich.techLevel = 9.0f;
    rich.designValue = 4000000;
    for (int x = 10; x < 22; ++x)
        for (int y = 10; y < 22; ++y) rich.cells.push_back({x, y, (x + y) % 3 == 0, false});
    seeds.Add("over_budget.for", velmora::test::WriteDesignFile(rich));
    DesignFileDesc crowded = design(DesignVersion::k12);
    for (int i = 0; i < 70; ++i) crowded.units.push_back({uint32_t(i % 6), uint32_t(10 + i % 12), uint32_t(10 + i / 12), 1, "SMALL"});
    seeds.Add("crowded.for", velmora::test::WriteDesignFile(crowded));
    DesignFileDesc border = design(DesignVersion::k11);
    border.cells.push_back({1, 16, false, false});
    border.cells.push_back({30, 30, true, false});
    border.units.push_back({5, 1, 16, 1, "SMALL"});
    seeds.Add("border.for", velmora::test::WriteDesignFile(border));
    return seeds.Finish();
}
