// Seeds of a world's models.txt: a small world with a ground line, a line
// table with comments, short and unknown lines, and a list of 101 models.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "support/models_txt_writer.h"

int main(int argc, char** argv) {
    velmora::fuzz::SeedFolder seeds(argc, argv);
    using velmora::test::ModelsTxtLine;
    auto add = [&](const char* name, const std::vector<ModelsTxtLine>& lines) {
        const std::string text = velmora::test::WriteModelsTxt(lines);
        seeds.Add(name, std::vector<uint8_t>(text.begin(), text.end()));
    };
    add("small.txt", {{"terrain", "rock", "Rock"}, {"ground", "a", "dirt"}, {"silo", "b", "Silo", "Tower"}});
    add("table.txt", {velmora::test::RawLine("/ comment"), velmora::test::RawLine("ab"),
                      velmora::test::RawLine("terrain rock"), {"tree", "a", "T"}, {"terrain", "missing", "M"},
                      {"MOUNTAIN", "a", "AVeryLongTypeNameIndeed"}});
    std::vector<ModelsTxtLine> full;
    for (int i = 0; i < 101; ++i) full.push_back({"terrain", "rock", "T" + std::to_string(i)});
    full.push_back({"ground", "a", "dirt"});
    add("full.txt", full);
    return seeds.Finish();
}
