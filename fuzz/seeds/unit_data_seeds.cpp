// Seeds of the unit data file: a valid file with names and world entries,
// one without world entries, one whose string block lacks its terminator,
// and one with a world count beyond the file.
#include "fuzz_support.h"
#include "support/gamedata_writer.h"

int main(int argc, char** argv) {
    velmora::fuzz::SeedFolder seeds(argc, argv);
    namespace gd = velmora::test::gamedata;
    {
        velmora::test::GameDataWriter w;
        w.SetUnitU32(0, gd::kUnitName0, w.AddString("Cannon"));
        w.SetUnitU32(0, gd::kUnitName2, w.AddString("CANNON01"));
        w.SetUnitF32(0, gd::kUnitStrength, 120.0f);
        w.SetTuningF32(gd::kTuningFlightHeight, 40.0f);
        w.AddWorld(w.AddString("Tower"));
        w.AddWorld(w.AddString("Silo"));
        seeds.Add("named.bin", w.Build());
    }
    {
        velmora::test::GameDataWriter w;
        seeds.Add("no_worlds.bin", w.Build());
    }
    {
        velmora::test::GameDataWriter w;
        w.AddWorld(0);
        w.AddStringBytes("Unended");
        seeds.Add("unended_strings.bin", w.Build());
    }
    {
        velmora::test::GameDataWriter w;
        w.AddWorld(0);
        w.worldCountSet = true;
        w.worldCount = 1000;
        seeds.Add("world_count_beyond_file.bin", w.Build());
    }
    return seeds.Finish();
}
