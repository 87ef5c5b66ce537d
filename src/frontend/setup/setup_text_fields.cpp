/*
 * Lets the player type into the local slot's name and text box. FocusSetupField makes a widget and
 * gives it the keyboard, TakeSetupFieldTexts copies its text into the slot's state, and
 * ReleaseSetupField does one last copy before letting go. The `focused` member decides which
 * widget is read and drawn. A widget stays allocated after it loses the focus, so its existence
 * does not mean that it is in use.
 */
#include "frontend/setup/setup_text_fields.h"

#include <string>

#include "frontend/setup/setup_network.h"
#include "frontend/setup/setup_screen.h"

namespace velmora {

namespace {

SetupTextFields& FieldsOf(SetupScreen* s) {
    if (!s->fields) s->fields = std::make_unique<SetupTextFields>();
    return *s->fields;
}

bool LocalSlotValid(const SetupScreen* s) { return s->localSlot >= 0 && s->localSlot < kSetupSlotCount; }

// The box's lines, each followed by the line end the others split at; the
// lines after the last one typed into are left out.
std::string ChatText(const ChatTextBox& box) {
    // Lines "hi" and "yo" with the second one current give "hi", 0x01, "yo", 0x01. At most 4 lines
    // of 48 characters plus their line ends make 196 bytes, which fits the slot's 256-byte chat,
    // so the stored copy equals this text and is not seen as changed again on the next call.
    int32_t last = box.CurrentLine();
    std::string out;
    for (int32_t i = 0; i <= last && i < box.LineCount() && i < kSetupChatLines; ++i) {
        out += std::string(box.Line(i)).substr(0, size_t(kSetupChatLineLength));
        out += '\x01';
    }
    // An empty box sends nothing.
    if (last == 0 && box.Line(0)[0] == 0) out.clear();
    return out;
}

}  // namespace

DisplayRect SetupNameTextRect(int32_t slot) {
    const DisplayRect r = SetupControlRect(kControlName, slot);
    return DisplayRect{r.left + 2, r.top + 2, r.right, r.bottom};
}

DisplayRect SetupChatTextRect(int32_t slot) {
    const DisplayRect r = SetupControlRect(kControlChat, slot);
    return DisplayRect{r.left + 3, r.top + 2, r.right, r.bottom};
}

bool DrawSetupFieldBeingTyped(const SetupScreen* s, SetupControl control, Surface* target) {
    if (!s || !s->fields || !target) return false;
    const SetupTextFields& f = *s->fields;
    if (f.focused != control) return false;
    if (control == kControlName && f.name) f.name->Draw(target);
    else if (control == kControlChat && f.chat) f.chat->Draw(target);
    else return false;
    return true;
}

void FocusSetupField(SetupScreen* s, SetupControl control) {
    if (!s || !LocalSlotValid(s)) return;
    SetupTextFields& f = FieldsOf(s);
    // The old field's text is stored before either widget is replaced. This also happens when the
    // request then opens nothing, as with the text box in a game against the computer.
    ReleaseSetupField(s);
    SetupSlotState& st = s->slots[s->localSlot];
    if (control == kControlName) {
        // The field keeps two places fewer than its capacity: 19 characters.
        f.name = std::make_unique<SetupTextField>(kSetupTextFont, SetupNameTextRect(s->localSlot),
                                                  kSetupNameSize + 1, nullptr);
        f.name->SetText(st.name);
        f.name->TakeFocus();
        f.focused = kControlName;
    } else if (control == kControlChat && !s->singlePlayer) {
        // The box starts empty: a new message replaces the last one.
        f.chat = std::make_unique<ChatTextBox>(kSetupTextFont, SetupChatTextRect(s->localSlot));
        f.chat->TakeFocus();
        f.focused = kControlChat;
    }
    s->redrawCounter = 0;
}

void ReleaseSetupField(SetupScreen* s) {
    if (!s || !s->fields) return;
    // Must run while `focused` is still set, since that tells it which widget to read; otherwise
    // the last typed characters would be lost.
    TakeSetupFieldTexts(s);
    SetupTextFields& f = *s->fields;
    if (f.name) f.name->ReleaseFocus();
    if (f.chat) f.chat->GiveKeyboardBack();
    f.focused = kControlNone;
}

void TakeSetupFieldTexts(SetupScreen* s) {
    if (!s || !s->fields || !LocalSlotValid(s)) return;
    SetupTextFields& f = *s->fields;
    SetupSlotState& st = s->slots[s->localSlot];
    if (f.focused == kControlName && f.name) {
        if (std::string(st.name) != f.name->Text()) {
            CopySetupText(st.name, sizeof st.name, f.name->Text());
            s->redrawCounter = 0;
        }
        if (!f.name->HoldsKeyboard()) {
            f.focused = kControlNone;
            s->redrawCounter = 0;  // drawn again without its caret
        }
    } else if (f.focused == kControlChat && f.chat) {
        const std::string text = ChatText(*f.chat);
        if (text != st.chat) {
            CopySetupText(st.chat, sizeof st.chat, text.c_str());
            s->redrawCounter = 0;
        }
        // Checked after the text is taken, so what was typed before the keyboard was given back is
        // kept.
        if (!f.chat->HoldsKeyboard()) {
            f.focused = kControlNone;
            s->redrawCounter = 0;  // drawn again without its caret
        }
    }
}

}  // namespace velmora
