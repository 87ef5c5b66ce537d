// Whether this machine may restart its mission on its own: the one rule
// behind the restart key and the in-game menu's restart entry.
#pragma once

namespace velmora {

// Never in a network game: a restart tears down every fortress here, the
// copies of the other machines' fortresses included, which their owners
// never announce again, and clears this machine's statistics and clock
// alone, so it would leave the game out of step with everyone else. In
// the fortress builder only while the builder shows its view.
bool MissionRestartAllowed();

}  // namespace velmora
