// Mission-list scripts ("single.bin" / "multi.bin" of a valley) for tests,
// written through the script assembler. Entry 0 hands the missions over
// one per run: text 0 the mission's name, variable 0 its number; after the
// last one the script ends. Entry n + 1 leaves mission n's defaults:
// variables 0..3 Resources, Skill Level, Regeneration and the objective
// kind, 4..7 the slots' teams, texts 0..3 the slots' fortress files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::test {

struct MissionListEntryDesc {
    std::string name;
    float number = 0.0f;
    float options[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // Resources, Skill Level, Regeneration, objective kind
    float teams[4] = {0.0f, 1.0f, 2.0f, 3.0f};
    std::string forts[4];  // empty: the text stays unset
};

std::vector<uint8_t> MissionListScript(const std::vector<MissionListEntryDesc>& missions);

}  // namespace velmora::test
