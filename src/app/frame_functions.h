// The frame functions of the application frame: entering, running and
// leaving a game or the fortress builder, and quitting from a game.
//
// Each runs once per pass of the main loop and installs its successor in
// App.frameFunction:
//   EnterGame            -> GameFrame (AppMode 8), or back to ShellInit
//                           when the session cannot start
//   EnterFortressBuilder -> GameFrame (AppMode 2)
//   GameFrame            -> LeaveGame once the game is over
//   LeaveGame            -> ShellInit (AppMode 4, score screen)
//   LeaveFortressBuilder -> ShellInit (AppMode 4, main menu)
//   QuitFromGame         -> an empty routine (AppMode 9), window destroyed
#pragma once

#include <cstdint>

namespace velmora {

void EnterGame();
void EnterFortressBuilder();
void GameFrame();
void LeaveGame();
void LeaveFortressBuilder();
void QuitFromGame();
// The frame function that does nothing (after QuitFromGame).
void EmptyFrame();

// Network callbacks of a running game. Both return 1.
// Records a player who left; repeats and ids beyond room are ignored.
int QueueDepartedPlayer(uint32_t playerId);
// The first loss shows "Connection lost."; a second one leaves the game.
int OnConnectionLost();
// The box's callback (any answer leaves the game).
void OnConnectionLostClosed(uint8_t result);
// A saved game of another world or mission: the session is started again
// and restores the file (SavedGameFlag is set).
void RestartSessionForSavedGame();
// A load that failed after the running game was torn down: the game ends
// to the front end with the message.
void EndGameAfterFailedLoad(const char* message);

// The text shown when a game cannot be started.
inline constexpr const char* kGameStartFailedText = "The game could not be started.";

}  // namespace velmora
