// Draws the controls onto a 2D surface: filled and bevelled rectangles and
// program bitmaps while the surface is locked, then the texts with the
// current font (none without a font manager). Colours are 0xRRGGBB.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gui/widgets/widget_rect.h"
#include "host/display/decoded_bitmap.h"

namespace velmora {

class Surface;
struct SurfaceView;
class EditField;
class ListBox;
struct PushButton;
struct RadioPair;
class TreeView;
class WizardFrame;

namespace widget_colours {
// The game's fonts are light and draw in their own colour, so every ground
// a text stands on is dark: the dialogs' face a dark slate (the fonts' white
// at about 11:1 on it), lit above and left, shaded below and right.
inline constexpr uint32_t kFace = 0x343B48;
inline constexpr uint32_t kLight = 0xD8DEE8;
inline constexpr uint32_t kShadow = 0x161A22;
inline constexpr uint32_t kDark = 0x000000;
// A disabled caption's ink: dimmer than the fonts' white, still apart from
// the face.
inline constexpr uint32_t kGreyInk = 0x9CA4B4;
// The inside of lists, edits and trees.
inline constexpr uint32_t kWindow = 0x101C40;
inline constexpr uint32_t kCaption = 0x000080;
inline constexpr uint32_t kSelection = 0x3A5AA8;
}  // namespace widget_colours

class WidgetPainter {
public:
    // Locks the surface; Finish (or the destructor) unlocks it and draws
    // the queued texts.
    explicit WidgetPainter(Surface* surface);
    ~WidgetPainter();
    WidgetPainter(const WidgetPainter&) = delete;
    WidgetPainter& operator=(const WidgetPainter&) = delete;

    bool Ok() const { return locked_; }
    void Fill(const WidgetRect& r, uint32_t rgb);
    // A raised (or sunken) bevel around r.
    void Bevel(const WidgetRect& r, bool sunken);
    // The bitmap at (x, y); with a mask, only where the mask is black.
    void Bitmap(const DecodedBitmap& picture, int32_t x, int32_t y, const DecodedBitmap* mask = nullptr);
    // Queued; font 0 of the current font manager.
    void Text(const std::string& text, int32_t x, int32_t y);
    // Queued likewise, then greyed: its ink inside `within` (drawn on the
    // face colour) turns to the grey ink over a shadow etch.
    void GreyText(const std::string& text, int32_t x, int32_t y, const WidgetRect& within);
    void Finish();

    void Button(const PushButton& b, bool isDefault = false);
    void List(const ListBox& list);
    void Radios(const RadioPair& radios);
    void Edit(const EditField& edit, bool focused);
    // icons: the image list (25 x 25 pictures and their masks).
    void Tree(const TreeView& tree, const std::vector<std::pair<DecodedBitmap, DecodedBitmap>>& icons);
    // Caption bar, title and the frame's buttons.
    void Wizard(const WizardFrame& frame);

private:
    void Pixel(int32_t x, int32_t y, uint32_t rgb);
    void GreyInk(const WidgetRect& within);
    Surface* surface_;
    std::unique_ptr<SurfaceView> view_;
    bool locked_ = false;
    struct QueuedText {
        std::string text;
        int32_t x, y;
        bool greyed;
        WidgetRect within;
    };
    std::vector<QueuedText> texts_;
};

}  // namespace velmora
