// The hand-off field of a game start that asks for the fortress builder
// instead of a game: the frame's own byte, under the front end's name.
#pragma once

#include <cstdint>

#include "game/app_state.h"

namespace velmora {

inline uint8_t& BuilderFlag = App.builder;

}  // namespace velmora
