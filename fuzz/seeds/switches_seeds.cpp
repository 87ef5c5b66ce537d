// Seeds of fuzz_switches: every switch of the table in its spellings
// (word, -word, --word, /word, other letter case), the help words, and a
// line longer than the buffer.
#include <cstdint>
#include <string>
#include <vector>

#include "app/switches.h"
#include "fuzz_support.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

}  // namespace

int main(int argc, char** argv) {
    velmora::fuzz::SeedFolder seeds(argc, argv);
    std::string all;
    for (int i = 0; i < velmora::kSwitchNameCount; ++i) {
        const std::string name = velmora::kSwitchNames[i];
        if (name.empty()) continue;
        all += name + '\0' + "-" + name + '\0' + "--" + name + '\0' + "/" + name + '\0';
    }
    seeds.Add("every-switch", Bytes(all));
    seeds.Add("joined-line", Bytes("/WINDOW -NoIntro nosyskeys/defaults --MissionSelect syskeys"));
    seeds.Add("help", Bytes(std::string("-h") + '\0' + "/?" + '\0' + "--help"));
    seeds.Add("long-line", Bytes(std::string(300, 'w') + " window"));
    return seeds.Finish();
}
