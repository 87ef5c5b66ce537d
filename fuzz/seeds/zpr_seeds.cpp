// Seeds of fuzz_zpr: archives of the ZPR writer with stored and lh5
// members, superseded versions, and the lh5 entries that claim 256 MiB from
// no packed bytes.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "support/zpr_writer.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

}  // namespace

int main(int argc, char** argv) {
    velmora::fuzz::SeedFolder seeds(argc, argv);
    using velmora::test::ZprWriter;
    using velmora::test::ZprWriterEntry;

    ZprWriter plain;
    plain.AddStored("gamedata\\readme.txt", Bytes("stored member\nsecond line\n"));
    std::string text;
    for (int i = 0; i < 300; ++i) text += "hex " + std::to_string(i % 17) + " tile " + std::to_string(i % 5) + "\n";
    plain.AddLh5("gamedata\\tiles.txt", Bytes(text));
    plain.AddStored("empty.bin", {});
    plain.AddLh5("empty.lzh", {});
    seeds.Add("stored-and-lh5.zpr", plain.Build());

    ZprWriter versions;
    versions.AddStored("same.txt", Bytes("old"), 1);
    versions.AddStored("SAME.TXT", Bytes("new"), 3);
    versions.AddLh5("same.txt", Bytes("middle"), 2);
    seeds.Add("versions.zpr", versions.Build());

    // Regression: lh5 entries of no packed bytes claiming 256 MiB each.
    ZprWriter nothing;
    for (int i = 0; i < 4; ++i) {
        ZprWriterEntry e;
        e.name = "nothing" + std::to_string(i) + ".lzh";
        e.method = 1;
        e.key = velmora::test::ZprKeyForName(e.name);
        e.originalSize = 256u << 20;
        nothing.AddRaw(e);
    }
    nothing.AddLh5("fine.lzh", Bytes("fine and dandy"));
    seeds.Add("lh5-from-nothing.zpr", nothing.Build());

    // An entry whose data lies outside the file, and a member cut short.
    ZprWriter damaged;
    ZprWriterEntry& outside = damaged.AddStored("outside.bin", Bytes("data"));
    outside.overrideOffset = true;
    outside.offset = 0x7FFFFFF0u;
    ZprWriterEntry& cut = damaged.AddLh5("cut.lzh", Bytes(text));
    cut.payload.resize(cut.payload.size() / 2);
    cut.compressedSize = uint32_t(cut.payload.size());
    seeds.Add("damaged.zpr", damaged.Build());
    return seeds.Finish();
}
