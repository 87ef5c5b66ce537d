// The grid device's hover tooltip: the hovered element's text in a box
// beside the pointer once the pointer has rested on the element a tick.
#include "frontend/options_handlers.h"
#include "gui/surface/gui_display.h"
#include "gui/text/tooltip_box.h"
#include "platform/base/clock.h"
#include "platform/input/mouse.h"

namespace velmora {
namespace {

constexpr int32_t kTooltipGap = 8;
constexpr int32_t kTooltipWidth = 320;
constexpr int kCentreAnchor = 8;

struct HoverTooltip {
    const char* text = nullptr;  // the hovered element's text, its identity
    uint32_t since = 0;
    TooltipBox* box = nullptr;
};
HoverTooltip g_tooltip;

}  // namespace

void CloseOptionTooltip() {
    delete g_tooltip.box;
    g_tooltip = HoverTooltip{};
}

const TooltipBox* OptionTooltip() { return g_tooltip.box; }

void ShowOptionTooltip(const char* text, const DisplayRect* clip) {
    if (!text || !*text) {
        CloseOptionTooltip();
        return;
    }
    if (text != g_tooltip.text) {
        CloseOptionTooltip();
        g_tooltip.text = text;
        g_tooltip.since = NowMs();
        return;
    }
    if (!g_tooltip.box) {
        if (NowMs() == g_tooltip.since) return;
        const DisplayRect area = clip ? *clip : DisplayRect{0, 0, GuiScreenWidth, GuiScreenHeight};
        const int32_t mx = GetMouseX(), my = GetMouseY();
        TooltipBox* box = new TooltipBox;
        box->Build(mx, my, text, kCentreAnchor, kTooltipWidth);
        const int32_t w = box->rect.right - box->rect.left, h = box->rect.bottom - box->rect.top;
        // Beside the pointer, on the side away from the area's centre.
        int32_t left = mx < (area.left + area.right) / 2 ? mx + kTooltipGap : mx - kTooltipGap - w;
        int32_t top = my < (area.top + area.bottom) / 2 ? my + kTooltipGap : my - kTooltipGap - h;
        if (left + w > area.right) left = area.right - w;
        if (top + h > area.bottom) top = area.bottom - h;
        if (left < area.left) left = area.left;
        if (top < area.top) top = area.top;
        box->rect = DisplayRect{left, top, left + w, top + h};
        g_tooltip.box = box;
    }
    g_tooltip.box->Draw(GuiBackSurface);
}

}  // namespace velmora
