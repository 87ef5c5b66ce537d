// The demo set's career (demo_career_table.h) and its training.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace velmora::demo {

// The first career mission (its row of the mission table).
inline constexpr int kDemoCareerMission = 1;

// Adds the career: for every mission of the career's table its script and
// layers (in the folders of its world), the designs of its fortresses, and
// the films shown after the missions that have one. The pages and the
// mission texts go into scrub.bin (demo_career_pages.h).
void AddDemoCareer(std::map<std::string, std::vector<uint8_t>>& files);

}  // namespace velmora::demo
