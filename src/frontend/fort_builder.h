// The fortress builder screen, as far as the game reads it.
//
// First version: the bytes other subsystems set and test.
#pragma once

#include <cstdint>

namespace velmora {

struct FortBuilder {
    uint8_t view = 0;           // set while the builder shows its 3D view
    uint8_t viewToggle = 0;     // a view switch was asked for
    uint8_t escape = 0;         // set by Esc
    uint8_t finished = 0;       // set by the script's end instruction
};

// The open builder; null while it is closed.
extern FortBuilder* TheFortBuilder;

}  // namespace velmora
