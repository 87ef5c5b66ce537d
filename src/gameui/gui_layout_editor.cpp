// The world editor's pictures in the second sprite table: where each lies
// on the main sheet (the same in the three wider layouts; the 320 layout
// halves them with the rest of the table).
#include <array>

#include "gameui/gui_layout_data.h"

namespace velmora {

namespace {

constexpr GuiSprite EditorMarker(int k) {
    return MakeSprite(0, 0, int16_t(kEditorSpriteLeft + 8 * k), int16_t(kEditorSpriteTop), 8, 8, 4, 4, kGuiSheetMain,
                      kGuiSheetMain);
}

constexpr GuiSprite EditorIcon(int k) {
    return MakeSprite(0, 0, int16_t(kEditorSpriteLeft + (k % kEditorIconsPerRow) * kEditorIconSide),
                      int16_t(kEditorIconTop + (k / kEditorIconsPerRow) * kEditorIconSide), kEditorIconSide,
                      kEditorIconSide, 0, 0, kGuiSheetMain, kGuiSheetMain);
}

constexpr auto kEditorRows = [] {
    std::array<GuiSpriteRow, kEditorSpriteLast - kEditorMarkerFirst + 1> rows{};
    for (int i = kEditorMarkerFirst; i <= kEditorSpriteLast; ++i)
        rows[size_t(i - kEditorMarkerFirst)] = {
            int16_t(i), i < kEditorIconFirst ? EditorMarker(i - kEditorMarkerFirst) : EditorIcon(i - kEditorIconFirst)};
    return rows;
}();

}  // namespace

std::span<const GuiSpriteRow> EditorSpriteRows() { return kEditorRows; }

}  // namespace velmora
