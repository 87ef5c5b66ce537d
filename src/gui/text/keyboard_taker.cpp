#include "gui/text/keyboard_taker.h"

namespace velmora {
namespace {

// Every live widget, so that one letting go can find those remembering it.
KeyboardTaker* g_live = nullptr;

}  // namespace

KeyboardTaker::KeyboardTaker() {
    nextLive_ = g_live;
    if (g_live) g_live->previousLive_ = this;
    g_live = this;
}

KeyboardTaker::~KeyboardTaker() {
    GiveKeyboardBack();
    if (previousLive_) previousLive_->nextLive_ = nextLive_;
    else g_live = nextLive_;
    if (nextLive_) nextLive_->previousLive_ = previousLive_;
}

bool KeyboardTaker::HoldsKeyboard() const {
    TextLine* line = FocusTextLine();
    return line && line->GetCharListener() == this;
}

void KeyboardTaker::TakeKeyboard() {
    TextLine* line = FocusTextLine();
    if (!line || HoldsKeyboard()) return;
    keptChar_ = line->GetCharListener();
    keptKey_ = line->GetKeyListener();
    line->SetCharListener(this);
    line->SetKeyListener(this);
    taken_ = true;
}

void KeyboardTaker::GiveKeyboardBack() {
    if (!taken_) return;
    TextLine* line = FocusTextLine();
    if (line && line->GetCharListener() == this) line->SetCharListener(keptChar_);
    if (line && line->GetKeyListener() == this) line->SetKeyListener(keptKey_);
    // Widgets that took the line after this one now remember what this one
    // remembered.
    for (KeyboardTaker* t = g_live; t; t = t->nextLive_) {
        if (t == this) continue;
        if (t->keptChar_ == this) t->keptChar_ = keptChar_;
        if (t->keptKey_ == this) t->keptKey_ = keptKey_;
    }
    keptChar_ = keptKey_ = nullptr;
    taken_ = false;
}

}  // namespace velmora
