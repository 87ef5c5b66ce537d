// The message box as SDL shows it, shared by the program's own process and
// the box process (message_box_process.h).
#pragma once

#include <SDL.h>

#include <cstdint>

namespace velmora {

// Shows the box over the given window (null: none) and returns the button
// pressed; a box closed without a button answers its escape button. False
// in *shown when SDL could not show it (the answer is then meaningless).
int AskSdlMessageBox(const char* text, const char* caption, uint32_t flags, SDL_Window* parent, bool* shown);

// Lends the pointer and keyboard to the desktop while a box of another
// process is up: relative mouse mode and the main window's grabs are
// switched off and the pointer shown, and all put back afterwards.
class DesktopInputLoan {
public:
    explicit DesktopInputLoan(SDL_Window* window);
    ~DesktopInputLoan();
    DesktopInputLoan(const DesktopInputLoan&) = delete;
    DesktopInputLoan& operator=(const DesktopInputLoan&) = delete;

private:
    SDL_Window* window_;
    bool relative_ = false;
    bool keyboardGrab_ = false;
    bool mouseGrab_ = false;
    int cursorShown_ = SDL_ENABLE;
};

}  // namespace velmora
