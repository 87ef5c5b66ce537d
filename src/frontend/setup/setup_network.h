// The set-up screen's side of a network game: the host's choice (valley,
// mission, objective, options and a mark), each slot's block and text
// box, the player routines of the session, and the step run each frame.
// Whatever arrives is checked before it touches the set-up.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora {

class SetupScreen;

// The choice's last byte: sent while the screen runs, the host's start,
// the host's leaving.
enum : uint8_t { kSetupChoiceRunning = 0, kSetupChoiceStart = 1, kSetupChoiceLeaving = 2 };
inline constexpr size_t kSetupChoiceBytes = 8;
inline constexpr size_t kSetupBlockBytes = 125;
// A slot's text box: lines of at most this many characters.
inline constexpr int kSetupChatLines = 4;
inline constexpr int kSetupChatLineLength = 48;

void BuildSetupChoice(const SetupScreen* screen, uint8_t out[kSetupChoiceBytes], uint8_t mark);
// Applies a choice received from the host; false (nothing changed) when a
// field lies outside its list. *mark gets the last byte.
bool ApplySetupChoice(SetupScreen* screen, const uint8_t choice[kSetupChoiceBytes], uint8_t* mark);
void BuildSetupBlock(const SetupScreen* screen, int32_t slot, uint8_t out[kSetupBlockBytes]);
// Applies a block to a slot; false (nothing changed) when a field lies
// outside its range.
bool ApplySetupBlock(SetupScreen* screen, int32_t slot, const uint8_t block[kSetupBlockBytes]);
// Puts a received text into a slot's box: split at the 0x01 line ends,
// cut to the box's lines and their length.
void ApplySetupText(SetupScreen* screen, int32_t slot, const char* text);

// The session's player routines while the screen runs.
int SetupAcceptPlayer(void* screen, int32_t row, const char* name);
void SetupPlayerLeft(void* screen, const char* name);
void SetupConnectionLost(void* screen);
// Puts a slot back to its waiting state (as a join does).
void ResetSlotToWaiting(SetupScreen* screen, int32_t slot);

// One frame's network work of the screen.
void SetupNetworkStep(SetupScreen* screen);

}  // namespace velmora
