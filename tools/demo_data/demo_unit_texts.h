// What the unit library says of each kind of unit the demo set offers:
// what it does and how a player uses it.
#pragma once

#include <string>
#include <vector>

namespace velmora::demo {

// The description of a unit row (its kind), by what the row is.
std::string DemoLibraryDescription(int row);

// The library's description list (string-list page 4, list 0): an entry
// for every picture label, each kind's description at its picture's label
// (the entry the library reads for the kind); "-" where no kind's picture
// is.
std::vector<std::string> DemoLibraryDescriptions();

}  // namespace velmora::demo
