/*
 * Paints controls in two phases. Shapes and bitmaps go straight into the pixels of the view that
 * the constructor locked, while texts are only queued with their places. Finish gives up that
 * lock, lets the font manager draw the queue in order, and locks again for each greyed text to
 * recolour it. Texts therefore end up above every shape, however the calls were mixed. After
 * Finish the shape calls do nothing, so a painter serves for one round of drawing.
 */
#include "gui/widgets/widget_painter.h"

#include <algorithm>
#include <utility>

#include "host/display/surface.h"
#include "gui/surface/pixel_convert.h"
#include "gui/surface/surface_fill.h"
#include "gui/text/font_manager.h"
#include "gui/widgets/edit_field.h"
#include "gui/widgets/list_box.h"
#include "gui/widgets/push_button.h"
#include "gui/widgets/radio_pair.h"
#include "gui/widgets/tree_view.h"
#include "gui/widgets/wizard_frame.h"

namespace velmora {

namespace {

using namespace widget_colours;

// Keeps the top five bits of each channel and packs them as red, green, blue from the high end.
// The face colour 0x343B48 gives 6, 7 and 9, packed as 0x18E9.
uint32_t To555(uint32_t rgb) {
    return (((rgb >> 19) & 31) << 10) | (((rgb >> 11) & 31) << 5) | ((rgb >> 3) & 31);
}

}  // namespace

WidgetPainter::WidgetPainter(Surface* surface) : surface_(surface), view_(std::make_unique<SurfaceView>()) {
    // With a null surface or a failed lock, locked_ stays false and shapes are dropped silently.
    // Texts are still queued, and Finish draws them if there is a surface.
    locked_ = surface_ && !Failed(surface_->LockView(view_.get()));
}

// Calling Finish earlier does no harm: the second run finds no lock and an empty queue.
WidgetPainter::~WidgetPainter() { Finish(); }

void WidgetPainter::Finish() {
    // The lock must go first, as the font manager is handed the surface rather than the view, and
    // GreyInk takes a lock of its own.
    if (locked_) {
        surface_->Unlock(nullptr);
        locked_ = false;
    }
    if (TheFontManager && surface_) {
        TheFontManager->SelectFont(0);
        for (const QueuedText& t : texts_) {
            TheFontManager->DrawText(t.text.c_str(), surface_, t.x, t.y);
            // Greying follows its own text at once, so a later text in the same rectangle keeps
            // its colour.
            if (t.greyed) GreyInk(t.within);
        }
    }
    // The queue is emptied even when nothing could draw it; texts are not kept for a later call.
    texts_.clear();
}

void WidgetPainter::Fill(const WidgetRect& r, uint32_t rgb) {
    if (!locked_) return;
    // Width and height become right and bottom edges: {10, 20, 30, 5} turns into 10, 20, 40, 25.
    const DisplayRect d{r.x, r.y, r.x + r.w, r.y + r.h};
    FillViewRect(*view_, &d, MapRgbToPixel(To555(rgb)));
}

void WidgetPainter::Pixel(int32_t x, int32_t y, uint32_t rgb) {
    // The write below goes directly to row memory, so this test is what clips a bitmap that hangs
    // over the surface's edge.
    if (!locked_ || x < 0 || y < 0 || x >= view_->width || y >= view_->height) return;
    const uint32_t p = MapRgbToPixel(To555(rgb));
    // Every depth other than 16 bits is written as one byte per pixel.
    if (view_->format.bitCount == 16) view_->Row16(y)[x] = uint16_t(p);
    else view_->Row(y)[x] = uint8_t(p);
}

// The four lines lie inside r. Bottom and right are drawn last and so own the bottom left and top
// right corners.
void WidgetPainter::Bevel(const WidgetRect& r, bool sunken) {
    const uint32_t a = sunken ? kShadow : kLight, b = sunken ? kLight : kDark;
    Fill({r.x, r.y, r.w, 1}, a);
    Fill({r.x, r.y, 1, r.h}, a);
    Fill({r.x, r.y + r.h - 1, r.w, 1}, b);
    Fill({r.x + r.w - 1, r.y, 1, r.h}, b);
}

void WidgetPainter::Bitmap(const DecodedBitmap& picture, int32_t x, int32_t y, const DecodedBitmap* mask) {
    for (int32_t py = 0; py < picture.height; ++py)
        for (int32_t px = 0; px < picture.width; ++px) {
            // A mask smaller than the picture also crops it: pixels beyond the mask are skipped
            // like those where it is not zero.
            if (mask && (px >= mask->width || py >= mask->height || mask->At(px, py) != 0)) continue;
            Pixel(x + px, y + py, picture.At(px, py));
        }
}

void WidgetPainter::Text(const std::string& text, int32_t x, int32_t y) { texts_.push_back({text, x, y, false, {}}); }

void WidgetPainter::GreyText(const std::string& text, int32_t x, int32_t y, const WidgetRect& within) {
    texts_.push_back({text, x, y, true, within});
}

// The ink of a text drawn over the face colour becomes the grey ink, etched
// with shadow one pixel below and right, as a disabled caption looks.
void WidgetPainter::GreyInk(const WidgetRect& within) {
    // The view is reused, which works because Finish has released the first lock. If this lock
    // fails, the text stays in its normal ink.
    if (!surface_ || Failed(surface_->LockView(view_.get()))) return;
    // Colours are compared as converted pixels, through the same conversion as Fill, so the
    // untouched face matches exactly.
    const uint32_t face = MapRgbToPixel(To555(kFace)), grey = MapRgbToPixel(To555(kGreyInk)),
                   etch = MapRgbToPixel(To555(kShadow));
    // Two pixels are cut from each side to keep the bevel from being taken for ink. A button at
    // {10, 20, 75, 23} is scanned from x 12 to 82 and y 22 to 40.
    const int32_t left = std::max(within.x + 2, 0), top = std::max(within.y + 2, 0);
    const int32_t right = std::min(within.x + within.w - 2, view_->width);
    const int32_t bottom = std::min(within.y + within.h - 2, view_->height);
    auto at = [&](int32_t x, int32_t y) -> uint32_t {
        return view_->format.bitCount == 16 ? view_->Row16(y)[x] : view_->Row(y)[x];
    };
    auto put = [&](int32_t x, int32_t y, uint32_t p) {
        if (view_->format.bitCount == 16) view_->Row16(y)[x] = uint16_t(p);
        else view_->Row(y)[x] = uint8_t(p);
    };
    // All ink is collected before anything is written. Etching during the scan would create new
    // pixels unlike the face, which the scan would then take for ink.
    std::vector<std::pair<int32_t, int32_t>> ink;
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = left; x < right; ++x)
            if (at(x, y) != face) ink.emplace_back(x, y);
    // The etch lands only on bare face pixels, so it cannot eat into a neighbouring stroke.
    for (const auto& [x, y] : ink)
        if (x + 1 < right && y + 1 < bottom && at(x + 1, y + 1) == face) put(x + 1, y + 1, etch);
    for (const auto& [x, y] : ink) put(x, y, grey);
    surface_->Unlock(nullptr);
}

void WidgetPainter::Button(const PushButton& b, bool isDefault) {
    if (b.hidden) return;
    Fill(b.rect, kFace);
    Bevel(b.rect, false);
    // This second bevel lies one pixel outside the button, so a default button covers more than
    // its rect.
    if (isDefault) Bevel({b.rect.x - 1, b.rect.y - 1, b.rect.w + 2, b.rect.h + 2}, false);
    // A disabled button keeps its caption, greyed: the player sees what it
    // would do once allowed.
    if (b.disabled) GreyText(b.text, b.rect.x + 10, b.rect.y + 7, b.rect);
    else Text(b.text, b.rect.x + 10, b.rect.y + 7);
}

void WidgetPainter::List(const ListBox& list) {
    Fill(list.rect, kWindow);
    Bevel(list.rect, true);
    for (int32_t i = 0; i < list.Count(); ++i) {
        const int32_t y = list.rect.y + 2 + i * ListBox::kRowHeight;
        // Rows only move down, so the first one that would cross the bottom edge ends the list.
        if (y + ListBox::kRowHeight > list.rect.y + list.rect.h) break;
        if (i == list.Selected()) Fill({list.rect.x + 2, y, list.rect.w - 4, ListBox::kRowHeight}, kSelection);
        Text(list.Item(i), list.rect.x + 5, y + 3);
    }
}

void WidgetPainter::Radios(const RadioPair& radios) {
    for (int32_t i = 0; i < 2; ++i) {
        const WidgetRect& r = radios.rects[i];
        const WidgetRect dot{r.x, r.y + 2, 12, 12};
        Fill(dot, kWindow);
        Bevel(dot, true);
        // The mark is centred, 4 + 4 + 4 = 12. A checked value other than 0 or 1 marks neither.
        if (radios.checked == i) Fill({dot.x + 4, dot.y + 4, 4, 4}, kLight);
        Text(radios.texts[i], r.x + 18, r.y + 4);
    }
}

void WidgetPainter::Edit(const EditField& edit, bool focused) {
    Fill(edit.rect, kWindow);
    Bevel(edit.rect, true);
    // Without a font manager six pixels per character are assumed, so four characters give 24.
    const int32_t width = TheFontManager ? TheFontManager->TextWidth(edit.Text().c_str()) : int32_t(edit.Text().size()) * 6;
    if (edit.AllSelected()) Fill({edit.rect.x + 3, edit.rect.y + 3, width + 2, edit.rect.h - 6}, kSelection);
    Text(edit.Text(), edit.rect.x + 4, edit.rect.y + 6);
    // The caret stands one pixel past the text's end and gives way to the selection bar when all
    // is selected.
    if (focused && !edit.AllSelected()) Fill({edit.rect.x + 5 + width, edit.rect.y + 4, 1, edit.rect.h - 8}, kLight);
}

void WidgetPainter::Tree(const TreeView& tree, const std::vector<std::pair<DecodedBitmap, DecodedBitmap>>& icons) {
    Fill(tree.rect, kWindow);
    Bevel(tree.rect, true);
    const auto shown = tree.Visible();
    for (size_t i = 0; i < shown.size(); ++i) {
        const int32_t y = tree.rect.y + 2 + int32_t(i) * TreeView::kRowHeight;
        if (y + TreeView::kRowHeight > tree.rect.y + tree.rect.h) break;
        const int32_t x = tree.rect.x + 4 + shown[i].second * TreeView::kIndent;
        // Items below the top level get a short line to their left, from x - 10 to x - 3.
        if (shown[i].second > 0) Fill({x - 10, y + 12, 8, 1}, kShadow);
        const int32_t icon = tree.Icon(shown[i].first);
        // An icon index outside the list draws no picture, yet the text keeps its place.
        if (icon >= 0 && size_t(icon) < icons.size()) Bitmap(icons[size_t(icon)].first, x, y + 1, &icons[size_t(icon)].second);
        if (shown[i].first == tree.Selected())
            Fill({x + 28, y + 5, TheFontManager ? TheFontManager->TextWidth(tree.Text(shown[i].first).c_str()) + 4 : 60, 16},
                 kSelection);
        Text(tree.Text(shown[i].first), x + 30, y + 9);
    }
}

void WidgetPainter::Wizard(const WizardFrame& frame) {
    Fill(frame.rect, kFace);
    Bevel(frame.rect, false);
    Fill({frame.rect.x + 3, frame.rect.y + 3, frame.rect.w - 6, 18}, kCaption);
    Text(frame.caption, frame.rect.x + 8, frame.rect.y + 8);
    Text(frame.title, frame.rect.x + 100, frame.rect.y + 30);
    Fill({frame.rect.x + 6, frame.rect.y + frame.rect.h - 38, frame.rect.w - 12, 1}, kShadow);
    Fill({frame.rect.x + 6, frame.rect.y + frame.rect.h - 37, frame.rect.w - 12, 1}, kLight);
    Button(frame.back);
    // Next and Finish have the same rectangle and are both drawn as default; Button skips the
    // hidden one.
    Button(frame.next, true);
    Button(frame.finish, true);
    Button(frame.cancel);
}

}  // namespace velmora
