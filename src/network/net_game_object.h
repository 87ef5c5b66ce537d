// The network game object (no members until sessions can be opened).
#pragma once

namespace velmora {

class NetGame {};

}  // namespace velmora
