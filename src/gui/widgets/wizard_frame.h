// The frame of a wizard: caption, page title and the Back, Next, Finish and
// Cancel buttons. Enter presses the default button (Next when it can be
// pressed, else Finish), Escape presses Cancel.
#pragma once

#include <string>

#include "gui/widgets/push_button.h"

namespace velmora {

enum class WizardButton { kNone, kBack, kNext, kFinish, kCancel };

// Button flags of SetButtons.
inline constexpr uint32_t kWizBack = 1;
inline constexpr uint32_t kWizNext = 2;
inline constexpr uint32_t kWizFinish = 4;
inline constexpr uint32_t kWizDisabledFinish = 8;

class WizardFrame {
public:
    // A page of width x height pixels centred on a screen of the given size.
    WizardFrame(int32_t screenWidth, int32_t screenHeight, int32_t width, int32_t height);

    std::string caption;
    std::string title;
    WidgetRect rect;
    PushButton back, next, finish, cancel;

    // Next and Finish share a place: Finish shows when asked for, else Next.
    void SetButtons(uint32_t flags);
    WizardButton Click(int32_t x, int32_t y) const;
    // Key 13 (Enter) or 27 (Escape).
    WizardButton Key(uint32_t virtualKey) const;
    // The client area left of the buttons' row, below the title.
    WidgetRect Client() const;
};

}  // namespace velmora
