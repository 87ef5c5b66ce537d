// The menu pages' file commands as the open builder answers them: its
// fortress is the one the view follows, a design applied from a page is
// loaded as the builder's own load does (class, tech, command unit and
// shares read back, the point account recomputed), and the builder then
// runs on from that design as saved.
#pragma once

namespace velmora {

class MenuBuilderLink;

// The one link of the builder screen (the game session installs it when
// the builder opens and takes it away at the session's end). Without an
// open builder it answers as the default link: no fortress.
MenuBuilderLink& BuilderMenuLink();

}  // namespace velmora
