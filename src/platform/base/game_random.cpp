/*
 * Builds a thread's generator the first time that thread asks.
 */
#include "platform/base/game_random.h"

namespace velmora {

GameRandom& ThreadGameRandom() {
    thread_local GameRandom generator(1);
    return generator;
}

}  // namespace velmora
