// The career's words: the pages of each mission (the chronicle device's
// briefing, from the mission's row: what happens, the goals and who comes,
// the fortress the player brings and what is new in the building list)
// and the mission texts of the map and the goals panel (string-list page
// 2: the goals heading, the skirmish's texts, then each mission's title,
// briefing and goals).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "demo_career_table.h"

namespace velmora::demo {

// The page programs of a mission, 1..24; 0 is the table's first row (the
// skirmish, which no career reaches: one page saying so).
std::vector<std::vector<uint8_t>> CareerPagePrograms(int mission);
// Its career record (the page count, the pages' offsets, the programs).
std::vector<uint8_t> CareerPagesRecord(int mission);
// The words of its last page: the fortress the player brings (from the
// mission before, as it stood at the win, or the mission's own) and what
// is new in the building list.
std::string CareerFortressPageText(int mission);

// The units a mission adds to the building list (their names), empty for
// none: the rows whose tech level the mission's availability passes
// first.
std::vector<std::string> CareerNewUnits(int mission);

// String-list page 2: list 0 the goals heading; list 1 the skirmish's
// texts (its title, description and goals, and the set-up's description
// after them); list k + 1 mission k's title, briefing, two entries the map
// does not show, and its goals.
std::vector<uint8_t> CareerTextPage(const std::string& skirmishTitle, const std::string& skirmishText,
                                    const std::vector<std::string>& skirmishGoals);

}  // namespace velmora::demo
