// The interface's three fonts as the demo set's first art sheet gives them,
// at every screen size the game offers and at both colour depths: the sheet
// is written by the set's own writer, loaded by the game's art loader, cut
// into fonts by the game's font builder, and every character drawn alone by
// the game's text routine (the one the lines over the view, the chat and
// the panels go through), read as support/glyph_cells.h asks of a font.
// And the lines' font fits where its text is laid out: the message ring's
// lines stand apart with their rims; the fonts of the two message boxes and
// the chat box leave their last row blank, the row the box's frame runs
// along under a line; the boxes of the longest texts stay in their own
// spare areas and on the screen above the next box; and the fonts' rows on
// the sheet lie clear of every picture the interface cuts from that sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "gameui/art/gui_art.h"
#include "gameui/draw2d/clip_rect.h"
#include "gameui/draw2d/draw_primitives.h"
#include "gameui/draw2d/draw_target.h"
#include "gameui/gui_display.h"
#include "gameui/gui_layout.h"
#include "gameui/gui_layout_data.h"
#include "gameui/hud/game_screen_gui.h"
#include "gameui/hud/hud_panels.h"
#include "gameui/hud/hud_state.h"
#include "gameui/screen_interface.h"
#include "gameui/text/bitmap_font.h"
#include "gameui/viewport/viewport_3d.h"
#include "network/chat_input.h"
#include "support/glyph_cells.h"
#include "support/screen_size.h"

namespace velmora {
namespace {

using test::ScreenSize;
constexpr ScreenSize kScreenSizes[] = {{640, 480, 16}, {800, 600, 16}, {1024, 768, 16},
                                       {640, 480, 8},  {800, 600, 8},  {1024, 768, 8}};

using test::CellPicture;
using Cell = test::GlyphCell;

class DemoGuiFonts : public test::GuiDisplayTest, public ::testing::WithParamInterface<ScreenSize> {
protected:
    void SetUp() override {
        GuiDisplayTest::SetUp();
        test::ResetHudWorld();
        const ScreenSize s = GetParam();
        SelectGuiLayout(s.width);
        ASSERT_TRUE(WriteSheets());
        ASSERT_TRUE(CreateDisplay(s.width, s.height, s.bits));
        ASSERT_EQ(LoadGuiArt(), 1);
        InitGuiSprites();
        InitGuiFonts();
    }
    void TearDown() override {
        TheChatInput = nullptr;
        TheGameScreenGui = nullptr;
        ReleaseGuiFonts();
        test::ResetHudWorld();
        GuiDisplayTest::TearDown();
    }
    std::string Where(int font, char c = 0) const {
        const ScreenSize s = GetParam();
        std::string w = std::to_string(s.width) + "x" + std::to_string(s.height) + "x" + std::to_string(s.bits) +
                        " font " + std::to_string(font);
        if (c) w += std::string(" '") + c + "'";
        return w;
    }

    // The character drawn alone by the text routine, in the goal lines'
    // colour, on a blank target; nothing may fall outside its cell.
    Cell Draw(int font, char c) {
        constexpr int32_t kWidth = 32, kHeight = 24, kAt = 4;
        const int32_t bytes = DrawTarget.bytesPerPixel;
        std::vector<uint8_t> pixels(size_t(kWidth * kHeight * bytes), 0);
        AttachDrawTarget(pixels.data(), kWidth * bytes, kWidth, kHeight);
        const char text[2] = {c, 0};
        DrawPrimitiveTable.DrawText(font, InterfaceColour(6), kAt, kAt, text, ClipRect{0, 0, kWidth, kHeight});
        DetachDrawTargets();
        // Its advance as the text routine moves on after it ('~', a line
        // break to the measuring routines, is drawn as a glyph).
        const int32_t advance = GuiFonts[font].glyphs[uint8_t(c)].width + 1, height = GuiFonts[font].height;
        Cell cell(size_t(height), std::string(size_t(advance), '.'));
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x) {
                const size_t i = size_t(y * kWidth + x) * size_t(bytes);
                if (!pixels[i] && (bytes == 1 || !pixels[i + 1])) continue;
                const int32_t cx = x - kAt, cy = y - kAt;
                if (cx < 0 || cy < 0 || cx >= advance || cy >= height) {
                    ADD_FAILURE() << Where(font, c) << ": ink outside its cell at " << cx << "," << cy;
                    continue;
                }
                cell[size_t(cy)][size_t(cx)] = '#';
            }
        return cell;
    }
};

TEST_P(DemoGuiFonts, EveryCharacterOfEveryFontDrawsAPictureOfItsOwnWithItsCountersOpen) {
    for (int font = 0; font < kGuiFontCount; ++font) {
        ASSERT_GT(GuiFonts[font].height, 0) << Where(font);
        std::map<char, Cell> cells;
        for (int code = 33; code < 127; ++code) cells[char(code)] = Draw(font, char(code));
        for (const std::string& fault : test::LegibilityFaults(cells)) ADD_FAILURE() << Where(font) << " " << fault;
    }
}

TEST_P(DemoGuiFonts, TheLinesFontFitsTheRingTheBoxesAndTheSheet) {
    const ScreenSize s = GetParam();
    const HudPanelLayout& hud = CurrentGuiLayout->hud;
    // The ring: a line's glyphs and the one-pixel rim round them clear of
    // the next line's rim.
    EXPECT_LE(GuiFonts[hud.messageFont[0]].height + 2, CurrentMessageLayout().lineHeight) << Where(hud.messageFont[0]);
    // The boxes' lines stand two rows below the box's top and one font
    // height apart, and the frame runs along the last line's last row.
    for (int font : {hud.messageFont[0], hud.messageFont[1], hud.chatFont})
        for (int code = 33; code < 127; ++code) {
            const Cell cell = Draw(font, char(code));
            EXPECT_EQ(cell.back().find('#'), std::string::npos)
                << Where(font, char(code)) << ": ink in the row a box's frame runs along: " << CellPicture(cell);
        }

    // The fonts' rows on the first sheet (marker row to the glyphs' last
    // row, as far as the last glyph reaches) clear of every picture cut
    // from that sheet.
    std::vector<ClipRect> fontRows;
    for (int font = 0; font < kGuiFontCount; ++font)
        for (int range = 0; range < 3; ++range) {
            int32_t right = 0;
            for (int code = 32 + 32 * range; code < 64 + 32 * range; ++code)
                right = std::max(right, GuiFonts[font].glyphs[code].column + GuiFonts[font].glyphs[code].width);
            const int32_t top = kFontMarkerRows[font][range];
            fontRows.push_back(ClipRect{0, top, right, top + 2 + GuiFonts[font].height});
        }
    const GuiSpriteTables tables = CurrentGuiSprites;
    for (const auto& [table, count] : {std::pair{tables.main, kMainSpriteCount}, std::pair{tables.second, kSecondSpriteCount},
                                       std::pair{tables.tree, kTreeSpriteCount}})
        for (int i = 0; i < count; ++i) {
            const GuiSprite& p = table[i];
            if (p.sheetId != kGuiSheetMain) continue;
            for (const ClipRect& r : fontRows)
                EXPECT_FALSE(p.sheetX < r.right && r.left < p.sheetX + p.width && p.sheetY < r.bottom &&
                             r.top < p.sheetY + p.height)
                    << Where(0) << ": sprite " << i << " of " << (table == tables.main ? "main" : table == tables.second ? "second" : "tree")
                    << " over the font row at " << r.top;
        }

    // The boxes of the longest texts, the widest letter in words, in the
    // smallest view of each view mode: message box 1 (the lines' font) and
    // the chat box (the same) each in its own spare area of the interface
    // surface, within the view, and box 1 on the screen above box 2.
    auto longest = [](size_t length) {
        std::string text;
        while (text.size() < length) text += text.size() % 8 == 7 ? ' ' : 'W';
        return text;
    };
    ChatInput chat;
    chat.typing = 1;
    const std::string chatText = longest(kChatTextSize - 1);
    std::copy(chatText.begin(), chatText.end(), chat.text);
    TheChatInput = &chat;
    const int32_t bytes = DrawTarget.bytesPerPixel;
    std::vector<uint8_t> surface(size_t(s.width * s.height * bytes));
    for (int mode = 0; mode < 2; ++mode) {
        auto gui = std::make_unique<GameScreenGui>();
        TheGameScreenGui = gui.get();
        gui->appliedViewMode = mode;
        ResizeViewport3D(kViewSizeSteps - 1, mode);
        const ClipRect view = ViewDestinationRect();
        const std::string text = longest(sizeof gui->message1Text - 1);
        std::copy(text.begin(), text.end(), gui->message1Text);
        std::copy(text.begin(), text.end(), gui->message2Text);
        // Each box drawn alone: where its pixels landed.
        auto drawn = [&](auto draw) {
            std::fill(surface.begin(), surface.end(), uint8_t(0));
            AttachDrawTarget(surface.data(), s.width * bytes, s.width, s.height);
            gui->fullRedraw = 1;
            draw();
            DetachDrawTargets();
            ClipRect r{s.width, s.height, -1, -1};
            for (int32_t y = 0; y < s.height; ++y)
                for (int32_t x = 0; x < s.width; ++x) {
                    const size_t i = size_t(y * s.width + x) * size_t(bytes);
                    if (surface[i] || (bytes == 2 && surface[i + 1]))
                        r = ClipRect{std::min(r.left, x), std::min(r.top, y), std::max(r.right, x + 1), std::max(r.bottom, y + 1)};
                }
            return r;
        };
        const ClipRect box1 = drawn([&] { DrawMessageBox(*gui, 1); });
        const ClipRect box2 = drawn([&] { DrawMessageBox(*gui, 2); });
        const ClipRect chatBox = drawn([&] { DrawChatBox(*gui); });
        const std::string where = Where(hud.messageFont[0]) + " view mode " + std::to_string(mode);
        ASSERT_LT(box1.top, box1.bottom) << where;
        EXPECT_LE(box1.bottom, box2.top) << where << ": box 1 runs into box 2's spare area";
        EXPECT_LE(box2.bottom, chatBox.top) << where << ": box 2 runs into the chat box's spare area";
        EXPECT_LE(chatBox.bottom, view.bottom) << where << ": the chat box runs out of the view";
        EXPECT_LE(gui->message1Rect[1] + gui->message1Rect[3], hud.boxTopY[2][mode]) << where << ": box 1 over box 2";
        EXPECT_LE(gui->chatRect[1] + gui->chatRect[3], s.height) << where;
    }
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, DemoGuiFonts, ::testing::ValuesIn(kScreenSizes),
                         test::ScreenSizeName);

}  // namespace
}  // namespace velmora
