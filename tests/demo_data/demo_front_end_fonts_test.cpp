// The 2D screens' fonts as the demo set's two font blocks give them: the
// blocks the set's writer makes, loaded by the game's font manager and
// drawn by its text routine on a display of each size the game draws those
// screens at. The front end itself is always drawn at 640 x 480 (full
// screen scales that picture up to the nearest pixel, which keeps every
// column of it); the game's own
// 2D screens (its menus, dialogs, builder) use the same fonts at its
// screen size, 640 x 480 to 1024 x 768.
// Every font the font table defines:
// - has a glyph for every printable character, each read apart from every
//   other as support/glyph_cells.h asks (none alike, no solid block,
//   counters open);
// - drawn in words at the spacing the font is drawn with, keeps a blank
//   column between any two neighbouring characters: the worst pair drawn
//   as a word, and the words players found run together, each letter its
//   own run of ink.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "demo_set_files.h"
#include "gui/surface/surface_fill.h"
#include "gui/text/font_manager.h"
#include "gui/text/font_table.h"
#include "support/font_test_blocks.h"
#include "support/glyph_cells.h"
#include "support/screen_size.h"
#include "support/gui_test_display.h"
#include "support/surface_picture.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

using test::GlyphCell;

using test::ScreenSize;
constexpr ScreenSize kScreenSizes[] = {{640, 480, 16}, {800, 600, 16}, {1024, 768, 16}};

// The words players found run together: the set-up's skirmish briefing
// (font 7) lost its apostrophe into the S before it and showed "SET" with
// one bar along its top; the career pages (font 5) the same apostrophe.
const char* const kTouchingWords[] = {"COMPUTERS'", "PLAYERS'", "SET", "DEPOT'S", "WARLORD'S", "QUEENS'"};

class DemoFrontEndFonts : public ::testing::TestWithParam<ScreenSize> {
protected:
    static constexpr int32_t kCanvasWidth = 96, kCanvasHeight = 32, kAt = 4;

    void SetUp() override {
        const ScreenSize s = GetParam();
        display_ = std::make_unique<test::GuiTestDisplay>(s.width, s.height, s.bits);
        ASSERT_TRUE(display_->Ok());
        fonts_ = std::make_unique<test::FixtureFonts>(dir_, test::DemoSetFiles().at("rdata/Font16A.blk"),
                                                      test::DemoSetFiles().at("rdata/Font16B.blk"));
        canvas_ = display_->Make(kCanvasWidth, kCanvasHeight);
        ASSERT_NE(canvas_, nullptr);
    }
    void TearDown() override {
        fonts_.reset();
        display_.reset();
    }
    FontManager& Fonts() { return fonts_->Fonts(); }
    std::string Where(int font) const {
        const ScreenSize s = GetParam();
        return std::to_string(s.width) + "x" + std::to_string(s.height) + "x" + std::to_string(s.bits) + " font " +
               std::to_string(font);
    }

    // The text drawn by the text routine in font id on a blank canvas: its
    // rows of ink, as wide as the routine moved its pen and a line high;
    // nothing may fall outside.
    GlyphCell Draw(int font, const std::string& text) {
        FontManager& f = Fonts();
        EXPECT_EQ(f.SelectFont(font), 0) << Where(font);
        SurfaceFill(canvas_, nullptr, 0);
        f.DrawText(text.c_str(), canvas_, kAt, kAt);
        const int32_t advance = f.PenX() - kAt, height = f.LineHeight();
        GlyphCell cell(size_t(std::max(height, 0)), std::string(size_t(std::max(advance, 0)), '.'));
        SurfaceView v;
        if (Failed(canvas_->LockView(&v))) {
            ADD_FAILURE() << Where(font) << ": the canvas does not lock";
            return cell;
        }
        for (int32_t y = 0; y < v.height; ++y)
            for (int32_t x = 0; x < v.width; ++x) {
                if (test::SurfacePixel(v, x, y) == 0) continue;
                const int32_t cx = x - kAt, cy = y - kAt;
                if (cx < 0 || cy < 0 || cx >= advance || cy >= height) {
                    ADD_FAILURE() << Where(font) << " \"" << text << "\": ink outside its line at " << cx << "," << cy;
                    continue;
                }
                cell[size_t(cy)][size_t(cx)] = '#';
            }
        canvas_->Unlock();
        return cell;
    }

    // Every printable character drawn alone.
    std::map<char, GlyphCell> Cells(int font) {
        std::map<char, GlyphCell> cells;
        for (int code = 33; code < 127; ++code) cells[char(code)] = Draw(font, std::string(1, char(code)));
        return cells;
    }

    test::TempDir dir_;
    std::unique_ptr<test::GuiTestDisplay> display_;
    std::unique_ptr<test::FixtureFonts> fonts_;
    Surface* canvas_ = nullptr;
};

std::vector<int> DefinedFonts() {
    std::vector<int> ids;
    for (int id = 0; id < MAX_FONT_COUNT; ++id)
        if (FontDefinitionOf(id).defined) ids.push_back(id);
    return ids;
}

// Runs of inked columns along a drawing.
int InkRuns(const GlyphCell& cell) {
    int runs = 0;
    bool inked = false;
    for (size_t x = 0; x < (cell.empty() ? 0 : cell[0].size()); ++x) {
        bool ink = false;
        for (const std::string& row : cell) ink = ink || row[x] == '#';
        runs += ink && !inked;
        inked = ink;
    }
    return runs;
}

TEST_P(DemoFrontEndFonts, EveryFontDrawsEveryCharacterApartFromEveryOther) {
    for (int font : DefinedFonts())
        for (const std::string& fault : test::LegibilityFaults(Cells(font))) ADD_FAILURE() << Where(font) << " " << fault;
}

TEST_P(DemoFrontEndFonts, NeighbouringCharactersKeepABlankColumnBetweenThem) {
    for (int font : DefinedFonts()) {
        // The character whose ink comes nearest its advance's end, and the
        // one whose ink starts nearest its pen: no two characters come
        // closer than these two drawn one after the other.
        char last = 0, first = 0;
        int rightBlank = 1 << 20, leftBlank = 1 << 20;
        for (const auto& [c, cell] : Cells(font)) {
            if (test::LastInkColumn(cell) < 0) continue;  // the legibility test names it
            const int right = int(cell[0].size()) - 1 - test::LastInkColumn(cell), left = test::FirstInkColumn(cell);
            if (right < rightBlank) rightBlank = right, last = c;
            if (left < leftBlank) leftBlank = left, first = c;
        }
        ASSERT_NE(last, 0) << Where(font) << " draws nothing";
        EXPECT_GE(rightBlank + leftBlank, 1) << Where(font) << ": '" << last << "' then '" << first << "' touch";
        // That pair as a word: the blank columns between the first's ink and
        // the second's.
        const int advance = int(Draw(font, std::string(1, last))[0].size());
        const GlyphCell word = Draw(font, std::string{last, first});
        int lastInk = -1, firstInk = int(word.empty() ? 0 : word[0].size());
        for (const std::string& row : word) {
            const size_t l = row.find_last_of('#', size_t(advance - 1)), f = row.find('#', size_t(advance));
            if (l != std::string::npos) lastInk = std::max(lastInk, int(l));
            if (f != std::string::npos) firstInk = std::min(firstInk, int(f));
        }
        EXPECT_GE(firstInk - lastInk - 1, 1) << Where(font) << " \"" << last << first
                                             << "\" drawn as a word: " << test::CellPicture(word);
        // The words players met: a run of ink for each letter.
        for (const char* text : kTouchingWords) {
            const GlyphCell cell = Draw(font, text);
            EXPECT_EQ(InkRuns(cell), int(std::string(text).size()))
                << Where(font) << " \"" << text << "\" runs together: " << test::CellPicture(cell);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, DemoFrontEndFonts, ::testing::ValuesIn(kScreenSizes),
                         test::ScreenSizeName);

}  // namespace
}  // namespace velmora
