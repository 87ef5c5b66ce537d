// The demo set's string lists of page 0 that the builder's file lists,
// the options' questions and the score screen read.
#pragma once

#include <string>
#include <vector>

namespace velmora::demo {

// Fills the lists it knows that are still empty (1: the score screen's
// texts, 6: the fortress class names, 7: the file questions).
void FillDemoStringLists(std::vector<std::vector<std::string>>& lists);

}  // namespace velmora::demo
