/*
 * Replaces the drawing primitives with recorders that append to one global log, and sets the
 * globals the tree reads to a known 640 by 480 state. A derived fixture runs this SetUp before its
 * own and this TearDown after its own.
 */
#include "tree_test_support.h"

namespace velmora::test {

DrawLog TreeDrawLog;

namespace {
// The horizontal primitive takes the length before y, the vertical one after it; both are stored
// as x, y, length.
void RecordH(int32_t x, int32_t length, int32_t y, uint8_t colour, const ClipRect&) {
    TreeDrawLog.spans.push_back({true, x, y, length, colour});
}
void RecordV(int32_t x, int32_t y, int32_t length, uint8_t colour, const ClipRect&) {
    TreeDrawLog.spans.push_back({false, x, y, length, colour});
}
void RecordRemap(int32_t x, int32_t y, const uint8_t*, const GuiSprite& sprite, const ClipRect&) {
    TreeDrawLog.remaps.push_back({x, y, sprite.sheetX, sprite.sheetY});
}
void RecordText(int, uint8_t foreground, uint8_t background, int32_t x, int32_t y, const char* text,
                const ClipRect&) {
    TreeDrawLog.texts.push_back({x, y, foreground, background, text});
}
void RecordPlainText(int, uint8_t colour, int32_t x, int32_t y, const char* text, const ClipRect&) {
    TreeDrawLog.texts.push_back({x, y, colour, 0, text});
}
}  // namespace

void TreeTest::SetUp() {
    SelectGuiLayout(640);
    TreePanelClip = CurrentTreeLayout().panelClip;
    FullScreenClip = {0, 0, 640, 480};
    GuiScreenWidth = 640;
    GuiScreenHeight = 480;
    NewItemClipIndex = 1;
    savedTable_ = DrawPrimitiveTable;
    // Starts from an empty set, not a copy of the saved table, so the real primitives are not
    // mixed with the recorders.
    DrawPrimitiveSet table{};
    table.DrawHSpan = RecordH;
    table.DrawVSpan = RecordV;
    table.BlitSpriteRemap = RecordRemap;
    table.DrawTextOpaque = RecordText;
    table.DrawText = RecordPlainText;
    DrawPrimitiveTable = table;
    TreeDrawLog.Clear();
    SampledViewKeys = {};
    ResetTreeSelection();
    CurrentTreeHit = {};
    TreeStatsFlag = 0;
    RequestHudFullRedraw();
    SetGameSoundSink(&sound_);
    screen_ = new GameScreenGui;
    TheGameScreenGui = screen_;
}

void TreeTest::TearDown() {
    TheGameScreenGui = nullptr;
    delete screen_;
    SetGameSoundSink(nullptr);
    DrawPrimitiveTable = savedTable_;
    // Clears the pointers without deleting the items, so a test that built roots must destroy them
    // first, as EntryTest::TearDown does.
    for (MenuTreeItem*& root : MenuTreeRoots) root = nullptr;
}

MenuTreeItem* TreeTest::Item(MenuTreeItem* parent, const char* name, uint32_t extraFlags, MenuTreeItem* prev) {
    auto* item = new MenuTreeItem(parent, prev);
    // Assigned, not or-ed: whatever flags the constructor chose are dropped.
    item->flags = kTreeEnabled | kTreeShown | extraFlags;
    item->SetName(name);
    return item;
}

}  // namespace velmora::test
