#include "fort/carried_design.h"

#include <memory>

#include "fort/fort_file.h"
#include "game/game_session_state.h"

namespace velmora {

bool CareerStartTakesDesign(std::span<const uint8_t> bytes, uint16_t mission) {
    auto image = std::make_unique<FortFileImage>();
    if (!ReadFortFileBytes(image.get(), bytes)) return false;
    // The check reads the session's tech-level mode: the mission's own for
    // as long as it runs, whatever game (or none) is running now.
    const GameSessionState running = TheGameSessionState;
    ChooseStartTechLevel(&TheGameSessionState, true, mission);
    // As the start checks the player's fortress outside the builder.
    const bool changed = CheckFortDesign(image.get(), 0, 0, 1) != 0;
    TheGameSessionState = running;
    return !changed;
}

}  // namespace velmora
