// Seeds of the own-files register: empty, one layer, several files with
// long and odd names and extreme stamps, and one cut short.
#include "fuzz_support.h"
#include "platform/file/own_files.h"
#include "support/own_files_writer.h"

int main(int argc, char** argv) {
    velmora::fuzz::SeedFolder seeds(argc, argv);
    using velmora::OwnFileMap;
    using velmora::OwnFileStamp;
    seeds.Add("empty.dat", velmora::test::OwnFileRegisterBytes({}));
    seeds.Add("layer.dat", velmora::test::OwnFileRegisterBytes({{"worlds\\alpha\\world.lay", OwnFileStamp{4096, 1700000000, 5}}}));
    OwnFileMap many;
    many["current.str"] = OwnFileStamp{340, 0, 0};
    many["forts\\standard.for"] = OwnFileStamp{~0ull, -1, 999999999};
    many[std::string(velmora::kMaxOwnFileName, 'x')] = OwnFileStamp{1, 2, 3};
    many["worlds\\beta\\mission3.lay"] = OwnFileStamp{123, 1, 1};
    const std::vector<uint8_t> bytes = velmora::test::OwnFileRegisterBytes(many);
    seeds.Add("many.dat", bytes);
    seeds.Add("short.dat", std::vector<uint8_t>(bytes.begin(), bytes.end() - 3));
    return seeds.Finish();
}
