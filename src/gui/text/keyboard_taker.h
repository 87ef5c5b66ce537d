// A text widget that takes the keyboard: it makes itself both listeners of
// the focus text line (remembering the ones it replaced) and gives them
// back afterwards. Only the widget holding the line gives it back; a
// widget that lets go while another holds the line hands its remembered
// listeners to the one that remembered it, so that no widget is ever given
// the keyboard after it is gone.
#pragma once

#include "platform/input/text_line.h"

namespace velmora {

class KeyboardTaker : public TextListener {
public:
    KeyboardTaker();
    ~KeyboardTaker() override;
    KeyboardTaker(const KeyboardTaker&) = delete;
    KeyboardTaker& operator=(const KeyboardTaker&) = delete;

    void TakeKeyboard();
    void GiveKeyboardBack();
    bool HoldsKeyboard() const;

private:
    TextListener* keptChar_ = nullptr;
    TextListener* keptKey_ = nullptr;
    bool taken_ = false;
    KeyboardTaker* nextLive_ = nullptr;
    KeyboardTaker* previousLive_ = nullptr;
};

}  // namespace velmora
