// Seeds of the career-record fuzz target: a mission byte, then the career
// data set's "scrub.bin" (four missions of three pages and the string
// pages), and a file whose page programs carry every command.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "support/career_fixture.h"

int main(int argc, char** argv) {
    velmora::fuzz::SeedFolder seeds(argc, argv);
    using namespace velmora::test;
    const std::vector<uint8_t> career = CareerScrub();
    ScrubWriter w;
    w.AddFrontRecord(CareerRecordBytes({PageProgram().Picture(40, 10, 20).Text(1, 2, 300, 40, "A B C").Narration("n.wav").End().Bytes(),
                                        PageProgram().End().Bytes()}));
    const std::vector<uint8_t> every = w.Bytes();
    for (uint8_t mission = 0; mission < 4; ++mission) {
        std::vector<uint8_t> seed{mission};
        seed.insert(seed.end(), career.begin(), career.end());
        seeds.Add("career_mission" + std::to_string(mission) + ".bin", seed);
    }
    std::vector<uint8_t> seed{0};
    seed.insert(seed.end(), every.begin(), every.end());
    seeds.Add("career_commands.bin", seed);
    return seeds.Finish();
}
