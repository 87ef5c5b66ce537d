// The interface's three fonts as the demo set's first art sheet gives them,
// at every screen size the game offers and at both colour depths: the sheet
// is written by the set's own writer, loaded by the game's art loader, cut
// into fonts by the game's font builder, and every character drawn alone by
// the game's text routine (the one the lines over the view, the chat and
// the panels go through). What a reader needs of a font:
// - every printable character draws a picture of its own, no two alike;
// - no letter or figure is a solid block;
// - the letters and figures with counters (the holes of A, B, 0, 8...) show
//   them, closed all round, as many as the letter has.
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

namespace velmora {
namespace {

struct ScreenSize {
    int32_t width, height, bits;
};
void PrintTo(const ScreenSize& s, std::ostream* os) { *os << s.width << "x" << s.height << "x" << s.bits; }
constexpr ScreenSize kScreenSizes[] = {{640, 480, 16}, {800, 600, 16}, {1024, 768, 16},
                                       {640, 480, 8},  {800, 600, 8},  {1024, 768, 8}};

// Letters and figures with closed counters, and how many each has at least.
struct Counters {
    char c;
    int count;
};
constexpr Counters kCounters[] = {{'A', 1}, {'B', 2}, {'D', 1}, {'O', 1}, {'P', 1}, {'Q', 1}, {'R', 1},
                                  {'a', 1}, {'b', 1}, {'d', 1}, {'e', 1}, {'g', 1}, {'o', 1}, {'p', 1},
                                  {'q', 1}, {'0', 1}, {'6', 1}, {'8', 2}, {'9', 1}};

bool IsLetterOrFigure(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// A character's cell as drawn: its advance wide, the font's height high,
// rows of '#' (ink) and '.'.
using Cell = std::vector<std::string>;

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

// The blank areas of a cell closed all round by ink (four-way neighbours;
// the cell's edge is open).
int ClosedCounters(const Cell& cell) {
    const int h = int(cell.size()) + 2, w = (cell.empty() ? 0 : int(cell[0].size())) + 2;
    auto ink = [&](int x, int y) {
        return x > 0 && y > 0 && x < w - 1 && y < h - 1 && cell[size_t(y - 1)][size_t(x - 1)] == '#';
    };
    std::vector<int> seen(size_t(w * h), 0);
    int closed = 0;
    for (int y0 = 0; y0 < h; ++y0)
        for (int x0 = 0; x0 < w; ++x0) {
            if (ink(x0, y0) || seen[size_t(y0 * w + x0)]) continue;
            bool open = false;
            std::vector<std::pair<int, int>> todo{{x0, y0}};
            seen[size_t(y0 * w + x0)] = 1;
            while (!todo.empty()) {
                const auto [x, y] = todo.back();
                todo.pop_back();
                if (x == 0 || y == 0 || x == w - 1 || y == h - 1) open = true;
                for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h || ink(nx, ny) || seen[size_t(ny * w + nx)]) continue;
                    seen[size_t(ny * w + nx)] = 1;
                    todo.push_back({nx, ny});
                }
            }
            if (!open) ++closed;
        }
    return closed;
}

// The ink fills the whole rectangle round it.
bool SolidBlock(const Cell& cell) {
    int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
    for (int y = 0; y < int(cell.size()); ++y)
        for (int x = 0; x < int(cell[size_t(y)].size()); ++x)
            if (cell[size_t(y)][size_t(x)] == '#') left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
                                                   bottom = std::max(bottom, y);
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (cell[size_t(y)][size_t(x)] != '#') return false;
    return right >= 0;
}

std::string Picture(const Cell& cell) {
    std::string s;
    for (const std::string& row : cell) s += row + "|";
    return s;
}

TEST_P(DemoGuiFonts, EveryCharacterOfEveryFontDrawsAPictureOfItsOwnWithItsCountersOpen) {
    for (int font = 0; font < kGuiFontCount; ++font) {
        ASSERT_GT(GuiFonts[font].height, 0) << Where(font);
        std::map<std::string, char> owner;
        std::map<char, Cell> cells;
        for (int code = 33; code < 127; ++code) {
            const char c = char(code);
            const Cell cell = Draw(font, c);
            cells[c] = cell;
            const std::string picture = Picture(cell);
            EXPECT_NE(picture.find('#'), std::string::npos) << Where(font, c) << ": draws nothing";
            const auto [it, mine] = owner.emplace(picture, c);
            EXPECT_TRUE(mine) << Where(font, c) << " draws as '" << it->second << "': " << picture;
            if (IsLetterOrFigure(c)) {
                EXPECT_FALSE(SolidBlock(cell)) << Where(font, c) << " is a solid block: " << picture;
            }
        }
        for (const Counters& k : kCounters)
            EXPECT_GE(ClosedCounters(cells[k.c]), k.count) << Where(font, k.c) << ": its counters are filled in: "
                                                           << Picture(cells[k.c]);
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
                << Where(font, char(code)) << ": ink in the row a box's frame runs along: " << Picture(cell);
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
                         [](const ::testing::TestParamInfo<ScreenSize>& i) {
                             return std::to_string(i.param.width) + "x" + std::to_string(i.param.height) + "x" +
                                    std::to_string(i.param.bits);
                         });

}  // namespace
}  // namespace velmora
