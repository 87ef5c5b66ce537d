/*
 * Paints the network wizard and the console panel onto a surface, reading their state and changing
 * neither. The wizard goes down in layers: frame, page picture, the current page's controls, then
 * the connecting notice, the address prompt and the error box, so a later layer covers an earlier
 * one. Page positions are offsets from the frame's corner and move with it, while the two boxes
 * carry rectangles of their own. Each routine makes its own painter and draws nothing if that
 * painter is not Ok.
 */
#include "network/wizard/connection_wizard_draw.h"

#include <algorithm>

#include "gui/widgets/widget_painter.h"
#include "host/display/bitmap_resources.h"
#include "network/net_console.h"
#include "network/wizard/connection_wizard.h"

namespace velmora {

namespace {

using namespace widget_colours;

constexpr uint32_t kStopRed = 0xD01010;

// The create and join pages share the third picture through the default case.
const char* PictureOf(int32_t page) {
    switch (page) {
        case ConnectionWizard::kPageProvider: return "WIZARD1";
        case ConnectionWizard::kPageCreateOrConnect: return "WIZARD2";
        default: return "WIZARD3";
    }
}

// The order of the names sets the icon numbers: open 0, closed 1, player 2, the starting values of
// the wizard's openIcon, closedIcon and playerIcon. Change them together.
std::vector<std::pair<DecodedBitmap, DecodedBitmap>> GameListIcons() {
    std::vector<std::pair<DecodedBitmap, DecodedBitmap>> icons;
    for (const char* name : {"OPENGAME", "CLOSEDGAME", "PLAYER"}) {
        auto picture = FindBitmapResource(name);
        auto mask = FindBitmapResource(std::string(name) + "MASK");
        if (picture && mask) icons.emplace_back(*picture, *mask);
    }
    return icons;
}

}  // namespace

void DrawConnectionWizard(const ConnectionWizard& w, Surface* surface) {
    WidgetPainter p(surface);
    if (!p.Ok()) return;
    // The wizard is const and the title depends on the page, so the title is set on a copy of the
    // frame.
    WizardFrame frame = w.frame;
    frame.title = w.PageTitle();
    p.Wizard(frame);
    const int32_t x = frame.rect.x, y = frame.rect.y;
    if (auto picture = FindBitmapResource(PictureOf(w.Page()))) p.Bitmap(*picture, x + 4, y + 24);
    switch (w.Page()) {
        case ConnectionWizard::kPageProvider:
            p.Text("Select a service provider:", x + 100, y + 48);
            p.List(w.providers);
            break;
        case ConnectionWizard::kPageCreateOrConnect:
            p.Text("Would you like to create or connect to a game:", x + 100, y + 48);
            p.Radios(w.connectChoice);
            p.Text("or", x + 138, y + 112);
            break;
        case ConnectionWizard::kPageCreate:
            p.Text("Create a new game:", x + 100, y + 48);
            p.Text("Game name:", x + 100, y + 86);
            p.Edit(w.gameName, w.FocusedEdit() == w.gameName.id);
            p.Text("Your name:", x + 100, y + 126);
            p.Edit(w.playerName, w.FocusedEdit() == w.playerName.id);
            break;
        case ConnectionWizard::kPageJoin: {
            p.Text("Select a game:", x + 100, y + 44);
            p.Tree(w.games, GameListIcons());
            p.Text("Your name:", x + 100, y + 212);
            // Both pages edit the one playerName. A copy takes this page's rectangle, and the id
            // stays the same, so the focus test below still works.
            EditField name = w.playerName;
            name.rect = w.ControlRect(1007);
            p.Edit(name, w.FocusedEdit() == w.playerName.id);
            p.Button(w.refresh);
            break;
        }
        default: break;
    }
    if (!w.Connecting().empty()) {
        // The join waits for the host's answer.
        const WidgetRect r{x + 104, y + 120, 326, 22};
        p.Fill(r, kFace);
        p.Bevel(r, true);
        p.Text("Connecting to \"" + w.Connecting() + "\"... waiting for the host.", r.x + 6, r.y + 6);
    }
    if (w.prompt.open) {
        const WidgetRect& r = w.prompt.rect;
        p.Fill(r, kFace);
        p.Bevel(r, false);
        p.Fill({r.x + 3, r.y + 3, r.w - 6, 18}, kCaption);
        p.Text("Internet game", r.x + 8, r.y + 8);
        p.Text("Host name or address (empty: local network):", r.x + 15, r.y + 28);
        // The prompt has a single field, which is drawn focused whatever FocusedEdit says.
        p.Edit(w.prompt.address, true);
        p.Button(w.prompt.ok, true);
        p.Button(w.prompt.cancel);
    }
    if (w.errorBox.open) {
        const WidgetRect& r = w.errorBox.rect;
        p.Fill(r, kFace);
        p.Bevel(r, false);
        p.Fill({r.x + 3, r.y + 3, r.w - 6, 18}, kCaption);
        p.Text(WizardErrorBox::kCaption, r.x + 8, r.y + 8);
        // The stop sign: a red disc with a white bar.
        const int32_t cx = r.x + 30, cy = r.y + 44;
        for (int32_t dy = -12; dy <= 12; ++dy) {
            // Finds the widest half row inside a circle of radius 12. At dy = 5, 10 * 10 + 25 fits
            // within 144 and 11 * 11 + 25 does not, so the row is 21 pixels wide; at dy = 12 it is
            // one pixel.
            int32_t half = 0;
            while ((half + 1) * (half + 1) + dy * dy <= 144) ++half;
            p.Fill({cx - half, cy + dy, 2 * half + 1, 1}, kStopRed);
        }
        p.Fill({cx - 7, cy - 2, 15, 5}, kLight);
        p.Text(w.errorBox.text, r.x + 56, r.y + 40);
        p.Button(w.errorBox.ok, true);
    }
}

void DrawNetConsole(const NetConsole& console, Surface* surface) {
    if (!console.Shown() || console.Closed()) return;
    WidgetPainter p(surface);
    if (!p.Ok()) return;
    // 294 x 173 dialog units, centred.
    const WidgetRect r{(640 - 441) / 2, (480 - 281) / 2, 441, 281};
    p.Fill(r, kFace);
    p.Bevel(r, false);
    p.Fill({r.x + 3, r.y + 3, r.w - 6, 18}, kCaption);
    p.Text(NetConsole::kTitle, r.x + 8, r.y + 8);
    const WidgetRect log{r.x + 8, r.y + 28, r.w - 16, r.h - 70};
    p.Fill(log, kWindow);
    p.Bevel(log, true);
    // The scroll bar of the log.
    p.Fill({log.x + log.w - 16, log.y + 2, 14, log.h - 4}, kFace);
    const auto lines = console.Lines();
    // The log is 281 - 70 = 211 high, which gives (211 - 8) / 12 = 16 rows.
    const int32_t rows = (log.h - 8) / 12;
    const size_t first = lines.size() > size_t(rows) ? lines.size() - size_t(rows) : 0;
    // The thumb's share of the 207 pixel track is the share of lines in view: 40 lines give 207 *
    // 16 / 40 = 82. Up to 16 lines fill the track, and a very long log keeps at least 10. It sits
    // at the bottom because the newest lines are the ones shown.
    const int32_t thumb = lines.empty() ? log.h - 4 : std::max(10, (log.h - 4) * rows / std::max(rows, int32_t(lines.size())));
    p.Fill({log.x + log.w - 15, log.y + log.h - 2 - thumb, 12, thumb}, kShadow);
    for (size_t i = first; i < lines.size(); ++i) p.Text(lines[i], log.x + 4, log.y + 5 + int32_t(i - first) * 12);
    PushButton close{2, "Close", {r.x + r.w / 2 - 38, r.y + r.h - 34, 75, 23}};
    p.Button(close, true);
}

}  // namespace velmora
