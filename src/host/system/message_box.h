// Message boxes: a text, a caption and a set of buttons; the answer is the
// button pressed.
//
// With a display the box is shown by SDL, in a process of its own when the
// program registered one (message_box_process.h); there the program draws
// the box itself where SDL cannot show one. Without one the text goes
// to standard error and an answerer decides; tests install their own
// answerer to script the answers. The default answerer presses the first
// button. A terminate request (terminate_signal.h) that comes before or
// while the box is up makes it answer as if cancelled.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace velmora {

// Button sets and icons, numbered as the game passes them (low four bits:
// buttons; next four: icon).
inline constexpr uint32_t kMbOk = 0x00;
inline constexpr uint32_t kMbOkCancel = 0x01;
inline constexpr uint32_t kMbAbortRetryIgnore = 0x02;
inline constexpr uint32_t kMbYesNo = 0x04;
inline constexpr uint32_t kMbIconStop = 0x10;
inline constexpr uint32_t kMbIconQuestion = 0x20;
inline constexpr uint32_t kMbIconWarning = 0x30;
inline constexpr uint32_t kMbIconInformation = 0x40;
// Which button Enter presses (the first unless one of these names another),
// and the box's modality. The host's boxes are modal to the whole program
// either way, so the two modal flags are accepted and change nothing.
inline constexpr uint32_t kMbDefButton2 = 0x100;
inline constexpr uint32_t kMbDefButton3 = 0x200;
inline constexpr uint32_t kMbSystemModal = 0x1000;
inline constexpr uint32_t kMbTaskModal = 0x2000;

// Answers.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdAbort = 3;
inline constexpr int kIdRetry = 4;
inline constexpr int kIdIgnore = 5;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

// The answer of the first button of a set (OK, Abort, Yes; OK for unknown
// sets).
int FirstButtonAnswer(uint32_t flags);
// The answer of the button Enter presses: the one the default-button flags
// name when the set has it, else the first.
int DefaultButtonAnswer(uint32_t flags);
// The answer of a box closed without a button (Escape, the window's close,
// a terminate request): Cancel, No, Abort; OK for an OK box.
int EscapeButtonAnswer(uint32_t flags);
// Whether the answer is one of the set's buttons.
bool AnswerFitsButtons(uint32_t flags, int answer);
// The answers of the set's buttons, left to right, and a button's word.
std::vector<int> MessageBoxButtons(uint32_t flags);
const char* MessageBoxButtonText(int answer);

using MessageBoxAnswerer = std::function<int(const char* text, const char* caption, uint32_t flags)>;

// Installs the answerer of headless boxes; an empty one restores the default.
// An answer that is not a button of the set counts as the first button.
void SetHeadlessMessageBoxAnswerer(MessageBoxAnswerer answerer);

// Shows the box and returns the button pressed. A null caption shows
// "Error", as the system did for a missing caption. With the run log on,
// the box's text is logged first ("box", as the game's own boxes).
int HostMessageBox(const char* text, const char* caption, uint32_t flags);

}  // namespace velmora
