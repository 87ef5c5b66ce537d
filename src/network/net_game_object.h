// The network game object. Until sessions can be opened it holds only what
// the world's shared objects need: whether this machine hosts, the id
// counter of this machine's objects and the table of objects by id.
#pragma once

#include <cstdint>
#include <unordered_map>

namespace velmora {

class NetGame {
public:
    // Non-zero on the machine that hosts the session (it owns the world's
    // structures and announces them).
    uint32_t hosting = 1;
    // The serial of this machine's next network object.
    uint32_t nextObjectSerial = 1;
    // The session's objects by network id (not owned).
    std::unordered_map<uint32_t, void*> objects;
};

}  // namespace velmora
