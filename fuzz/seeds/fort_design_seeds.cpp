// Seeds of fortress design files: a small design in each of the three
// versions, one with a unit count beyond the file, one with a negative
// count, one with cells and units on the grid's border, and ones whose
// shares or tech level are no numbers the game can use.
#include <limits>

#include "fuzz_support.h"
#include "support/design_file_writer.h"

int main(int argc, char** argv) {
    velmora::fuzz::SeedFolder seeds(argc, argv);
    using velmora::test::DesignFileDesc;
    using velmora::test::DesignVersion;
    auto small = [](DesignVersion v) {
        DesignFileDesc d;
        d.version = v;
        d.techLevel = 3.0f;
        d.name = "Seed";
        d.cells = {{16, 16, false, false}, {17, 16, true, false}, {15, 16, false, true}};
        d.units = {{0, 16, 16, 8, "CMD8"}, {2, 17, 16, 1, "SMALL"}};
        return d;
    };
    seeds.Add("design_10.for", velmora::test::WriteDesignFile(small(DesignVersion::k10)));
    seeds.Add("design_11.for", velmora::test::WriteDesignFile(small(DesignVersion::k11)));
    seeds.Add("design_12.for", velmora::test::WriteDesignFile(small(DesignVersion::k12)));
    DesignFileDesc beyond = small(DesignVersion::k12);
    beyond.unitCount = 100;
    seeds.Add("count_beyond_file.for", velmora::test::WriteDesignFile(beyond));
    DesignFileDesc negative = small(DesignVersion::k11);
    negative.unitCount = -5;
    seeds.Add("negative_count.for", velmora::test::WriteDesignFile(negative));
    DesignFileDesc border = small(DesignVersion::k10);
    border.cells.push_back({0, 16, false, false});
    border.cells.push_back({31, 31, true, false});
    border.units.push_back({7, 0, 31, 200, "X"});
    seeds.Add("border.for", velmora::test::WriteDesignFile(border));
    DesignFileDesc nan = small(DesignVersion::k12);
    nan.shares[0] = std::numeric_limits<float>::quiet_NaN();
    nan.techLevel = std::numeric_limits<float>::infinity();
    seeds.Add("nan_share.for", velmora::test::WriteDesignFile(nan));
    DesignFileDesc huge = small(DesignVersion::k10);
    huge.shares[2] = 3.8e22f;
    huge.shares[1] = -1.0f;
    seeds.Add("huge_share.for", velmora::test::WriteDesignFile(huge));
    return seeds.Finish();
}
