// The set-up screen of a game against computer players or of a network
// game (shell screen 11).
//
// First version: the object and its making; its panels are not built.
#pragma once

#include <cstdint>

namespace velmora {

inline constexpr int32_t kSetupAgainstComputer = -1;

class SetupScreen {
public:
    // localRow: the local player's row of the session's player table, or
    // kSetupAgainstComputer.
    explicit SetupScreen(int32_t localRow) : localRow_(localRow) {}
    int32_t LocalRow() const { return localRow_; }

private:
    int32_t localRow_;
};

// The set-up screen shown; null when none.
extern SetupScreen* TheSetupScreen;

// Deletes the set-up screen when one exists and makes a new one; false
// (none left) when it could not be made.
bool CreateSetupScreen(int32_t localRow);
void DeleteSetupScreen();

}  // namespace velmora
