// The set-up screen's strings as a "scrub.bin" of one page: team names
// (list 3), valleys (5), objective levels (6, 7), options (9, 10, 11) and
// the set-up texts (15); every other list a single "-", list 0 named.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/scrub_writer.h"

namespace velmora::test {

inline std::vector<uint8_t> SetupStringPage() {
    std::vector<std::vector<std::string>> lists(16);
    lists[0] = {"list 0"};
    lists[3] = {"Red Team", "Green Team", "Blue Team", "Gold Team"};
    lists[5] = {"Greyvale", "Charcoal", "Twilight", "Lizard", "Sawtooth", "Queens",
                "Glacier",  "Swallow",  "Lava Lake", "Mirror", "Meadow",  "Crystal"};
    lists[6] = {"Keep", "Tower", "Citadel", "Bastion", "Battery", "Kill 50"};
    lists[7] = {"5 Min", "10 Min", "15 Min", "20 Min", "30 Min", "45 Min"};
    lists[9] = {"Low Resources", "Medium Resources", "High Resources"};
    lists[10] = {"Easy", "Normal", "Hard"};
    lists[11] = {"No Regeneration", "Regeneration"};
    lists[15] = {"-", "No Fort", "-", "-", "-", "Your Team", "Ally", "Enemy"};
    for (auto& l : lists)
        if (l.empty()) l = {"-"};
    ScrubWriter w;
    w.AddPage(StringListPage(lists));
    return w.Bytes();
}

}  // namespace velmora::test
