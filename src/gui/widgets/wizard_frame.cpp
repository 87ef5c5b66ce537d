/*
 * Lays out a wizard page and turns clicks and keys into button answers. The constructor fixes the
 * places, SetButtons the state, and Click and Key only read both, so a page's flags must be set
 * before its input is handled.
 */
#include "gui/widgets/wizard_frame.h"

namespace velmora {

WizardFrame::WizardFrame(int32_t screenWidth, int32_t screenHeight, int32_t width, int32_t height) {
    // A 400 x 300 page on a 640 x 480 screen starts at (120, 90).
    rect = WidgetRect{(screenWidth - width) / 2, (screenHeight - height) / 2, width, height};
    const int32_t by = rect.y + rect.h - 30, bw = 75, bh = 23;
    // Buttons are placed from the right: for that page Cancel is at x 437, Next and Finish at 350,
    // Back at 275.
    int32_t x = rect.x + rect.w - 8 - bw;
    cancel = PushButton{2, "Cancel", {x, by, bw, bh}};
    x -= bw + 12;
    next = PushButton{0x3024, "Next >", {x, by, bw, bh}};
    finish = PushButton{0x3025, "Finish", {x, by, bw, bh}};
    x -= bw;
    back = PushButton{0x3023, "< Back", {x, by, bw, bh}};
    SetButtons(kWizNext);
}

void WizardFrame::SetButtons(uint32_t flags) {
    back.disabled = !(flags & kWizBack);
    // Either Finish flag swaps Next out; kWizDisabledFinish alone shows Finish greyed.
    const bool showFinish = flags & (kWizFinish | kWizDisabledFinish);
    next.hidden = showFinish;
    next.disabled = !(flags & kWizNext);
    finish.hidden = !showFinish;
    finish.disabled = !(flags & kWizFinish);
}

WizardButton WizardFrame::Click(int32_t x, int32_t y) const {
    if (back.Hit(x, y)) return WizardButton::kBack;
    if (next.Hit(x, y)) return WizardButton::kNext;
    if (finish.Hit(x, y)) return WizardButton::kFinish;
    if (cancel.Hit(x, y)) return WizardButton::kCancel;
    return WizardButton::kNone;
}

WizardButton WizardFrame::Key(uint32_t virtualKey) const {
    if (virtualKey == 27) return WizardButton::kCancel;
    if (virtualKey != 13) return WizardButton::kNone;
    if (next.Clickable()) return WizardButton::kNext;
    if (finish.Clickable()) return WizardButton::kFinish;
    return WizardButton::kNone;
}

WidgetRect WizardFrame::Client() const {
    return WidgetRect{rect.x + 8, rect.y + 44, rect.w - 16, rect.h - 44 - 40};
}

}  // namespace velmora
