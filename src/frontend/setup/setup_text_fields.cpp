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

void FocusSetupField(SetupScreen* s, SetupControl control) {
    if (!s || !LocalSlotValid(s)) return;
    SetupTextFields& f = FieldsOf(s);
    ReleaseSetupField(s);
    SetupSlotState& st = s->slots[s->localSlot];
    if (control == kControlName) {
        // The field keeps two places fewer than its capacity: 19 characters.
        f.name = std::make_unique<SetupTextField>(kSetupTextFont, SetupControlRect(kControlName, s->localSlot),
                                                  kSetupNameSize + 1, nullptr);
        f.name->SetText(st.name);
        f.name->TakeFocus();
        f.focused = kControlName;
    } else if (control == kControlChat && !s->singlePlayer) {
        // The box starts empty: a new message replaces the last one.
        f.chat = std::make_unique<ChatTextBox>(kSetupTextFont, SetupControlRect(kControlChat, s->localSlot));
        f.chat->TakeFocus();
        f.focused = kControlChat;
    }
    s->redrawCounter = 0;
}

void ReleaseSetupField(SetupScreen* s) {
    if (!s || !s->fields) return;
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
        if (!f.name->HoldsKeyboard()) f.focused = kControlNone;
    } else if (f.focused == kControlChat && f.chat) {
        const std::string text = ChatText(*f.chat);
        if (text != st.chat) {
            CopySetupText(st.chat, sizeof st.chat, text.c_str());
            s->redrawCounter = 0;
        }
        if (!f.chat->HoldsKeyboard()) f.focused = kControlNone;
    }
}

}  // namespace velmora
