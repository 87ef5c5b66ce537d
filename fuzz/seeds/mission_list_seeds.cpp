// Seeds of fuzz_mission_list: list scripts of the mission-list writer with
// no, three (with their defaults and fortress files) and thirty missions,
// for the first valley's single-player list and the second's network list.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "support/mission_list_writer.h"

namespace {

std::vector<uint8_t> Seed(uint8_t selector, const std::vector<uint8_t>& script) {
    std::vector<uint8_t> bytes{selector};
    bytes.insert(bytes.end(), script.begin(), script.end());
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace velmora::test;
    velmora::fuzz::SeedFolder seeds(argc, argv);
    std::vector<MissionListEntryDesc> three(3);
    for (int i = 0; i < 3; ++i) {
        three[size_t(i)].name = "Mission " + std::to_string(i);
        three[size_t(i)].number = float(i * 7 + 1);
        three[size_t(i)].options[0] = 2.0f;
        three[size_t(i)].forts[0] = "keep";
        three[size_t(i)].forts[2] = "rival";
    }
    std::vector<MissionListEntryDesc> thirty(30);
    for (int i = 0; i < 30; ++i) {
        thirty[size_t(i)].name = "M" + std::to_string(i);
        thirty[size_t(i)].number = float(i) + 0.5f;
    }
    seeds.Add("empty-single.bin", Seed(0x00, MissionListScript({})));
    seeds.Add("three-single.bin", Seed(0x00, MissionListScript(three)));
    seeds.Add("three-multi.bin", Seed(0x81, MissionListScript(three)));
    seeds.Add("thirty-multi.bin", Seed(0x81, MissionListScript(thirty)));
    return seeds.Finish();
}
