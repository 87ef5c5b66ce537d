// After a load, the pointers from game objects into the selection tree are
// settled so that freeing either side later is safe. A row clears its
// owner's pointer to it when the row is freed only when the row is of the
// class that owner keeps and links that owner back; any other pointer
// would be left naming a freed row, and a unit row naming a unit that
// does not name it back would be left naming a freed unit. A saved game
// always links both ways; a damaged file that the scan lets through may
// not, and its stray pointers are dropped here (the rows stay in the
// tree).
#pragma once

namespace velmora {

// Drops every pointer into the tree (a fortress's row and building list,
// a build order's entry, a unit's row, a placed object's entry) that the
// row it names would not clear, and unlinks unit rows whose unit names
// another row. Returns how many were dropped.
int SettleTreeLinks();

}  // namespace velmora
