/*
 * Builds the sprite tables of all four screen widths together on first use, then points the
 * current layout and sprites at the width asked for. The 640, 800 and 1024 tables are filled from
 * row lists, and 320 is derived from 640. The pointers handed out lead into these shared tables,
 * so a change made through them is still there when that width is selected again.
 */
#include "gameui/gui_layout.h"

#include <array>

#include "gameui/gui_layout_data.h"

namespace velmora {

// The interface's display facts: globals, as every panel lays itself out
// from them.
uint8_t InGameDrawFlagA = 0;
uint8_t InGameDrawFlagB = 1;
uint8_t GuiFullScreen = 1;

// Null until SelectGuiLayout first accepts a width.
const GuiLayout* CurrentGuiLayout = nullptr;
GuiSpriteTables CurrentGuiSprites;

uint8_t MenuTreeMoodState = 0;
int32_t OverlayFrameCounter = 0;

namespace {

// The tables of one width. Their records are fixed; only the sheet pointers
// change when the sprites are bound at a game's start.
struct WidthTables {
    std::array<GuiSprite, kMainSpriteCount> main;
    std::array<GuiSprite, kSecondSpriteCount> second;
    std::array<GuiSprite, kTreeSpriteCount> tree;
};

// Order matters: placeholders go in first, and a later row replaces an earlier one with the same
// index. Indices are not checked here, so each must be below its table's count.
void BuildWide(WidthTables& t, std::span<const GuiSpriteRow> mainRows, int32_t width, int32_t height) {
    FillSpriteTable(t.main.data(), kMainSpriteCount, kMemoryPlaceholder, mainRows);
    ApplyPanelSpriteRows(t.main.data(), width, height);
    ApplyControlSpriteRows(t.main.data(), width, height);
    for (const GuiSpriteRow& row : RadarMarkerSpriteRows()) t.main[size_t(row.index)] = row.sprite;
    ApplyRadarOpeningRows(t.main.data());
    for (const GuiSpriteRow& row : BuilderScreenSpriteRows()) t.main[size_t(row.index)] = row.sprite;
    FillSpriteTable(t.second.data(), kSecondSpriteCount, kMemoryPlaceholder, CursorFrameRows());
    for (const GuiSpriteRow& row : EditorSpriteRows()) t.second[size_t(row.index)] = row.sprite;
    FillSpriteTable(t.tree.data(), kTreeSpriteCount, kMemoryPlaceholder, WorldMarkerSpriteRows());
    for (const GuiSpriteRow& row : TreeMarkSpriteRows()) t.tree[size_t(row.index)] = row.sprite;
}

struct AllTables {
    WidthTables w320, w640, w800, w1024;
    AllTables() {
        BuildWide(w640, MainSpriteRows640(), 640, 480);
        BuildWide(w800, MainSpriteRows800(), 800, 600);
        BuildWide(w1024, MainSpriteRows1024(), 1024, 768);
        // Must follow the 640 build, whose finished tables are the source.
        HalveSpriteTable(w640.main.data(), w320.main.data(), kMainSpriteCount);
        HalveSpriteTable(w640.second.data(), w320.second.data(), kSecondSpriteCount);
        HalveSpriteTable(w640.tree.data(), w320.tree.data(), kTreeSpriteCount);
    }
};

AllTables& Tables() {
    // Built on the first call and kept for the rest of the run, so pointers into it stay valid.
    static AllTables tables;
    return tables;
}

WidthTables* TablesFor(int32_t width) {
    switch (width) {
        case 320: return &Tables().w320;
        case 640: return &Tables().w640;
        case 800: return &Tables().w800;
        case 1024: return &Tables().w1024;
        default: return nullptr;
    }
}

}  // namespace

const GuiLayout* GuiLayoutForWidth(int32_t width) {
    switch (width) {
        case 320: return &kGuiLayout320;
        case 640: return &kGuiLayout640;
        case 800: return &kGuiLayout800;
        case 1024: return &kGuiLayout1024;
        default: return nullptr;
    }
}

GuiSpriteTables GuiSpriteTablesForWidth(int32_t width) {
    WidthTables* t = TablesFor(width);
    if (!t) return {};
    return GuiSpriteTables{t->main.data(), t->second.data(), t->tree.data()};
}

void SelectGuiLayout(int32_t width) {
    const GuiLayout* layout = GuiLayoutForWidth(width);
    // Leaving before either global changes keeps the record and the sprite tables on the same
    // width.
    if (!layout) return;
    CurrentGuiLayout = layout;
    CurrentGuiSprites = GuiSpriteTablesForWidth(width);
}

int32_t SelectedGuiLayoutWidth() { return CurrentGuiLayout ? CurrentGuiLayout->width : 0; }

}  // namespace velmora
