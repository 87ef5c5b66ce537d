// The local slot's fields the player types into: its name (one line) and,
// in a network game, its text box. A click on the field gives it the
// keyboard; what is typed goes into the set-up each frame, so the slot's
// block and text carry it to the other machines.
#pragma once

#include <memory>

#include "frontend/setup/setup_layout.h"
#include "gui/text/chat_text_box.h"
#include "gui/text/setup_text_field.h"

namespace velmora {

class SetupScreen;
class Surface;

struct SetupTextFields {
    std::unique_ptr<SetupTextField> name;
    std::unique_ptr<ChatTextBox> chat;
    // The field holding the keyboard (kControlNone: none).
    SetupControl focused = kControlNone;
};

// The font of the set-up's texts.
inline constexpr int kSetupTextFont = 7;

// Where the texts of a slot's name and text box are drawn (inside their
// controls): the typing widgets are laid over the same places.
DisplayRect SetupNameTextRect(int32_t slot);
DisplayRect SetupChatTextRect(int32_t slot);

// Draws the local slot's name field (kControlName) or text box
// (kControlChat) through its widget, caret included, while the player types
// into it; false (nothing drawn) when that field is not being typed into.
bool DrawSetupFieldBeingTyped(const SetupScreen* screen, SetupControl control, Surface* target);

// Gives the local slot's name field (kControlName) or text box
// (kControlChat) the keyboard, starting from the slot's current text.
void FocusSetupField(SetupScreen* screen, SetupControl control);
// Takes the keyboard back from whichever field holds it.
void ReleaseSetupField(SetupScreen* screen);
// Once a frame: the focused field's text into the local slot; a field that
// gave the keyboard back (Enter in the name) loses the focus.
void TakeSetupFieldTexts(SetupScreen* screen);

}  // namespace velmora
