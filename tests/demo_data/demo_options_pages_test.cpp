// The demo's options and key pages, authored as data: every option row
// names each value the option can take, each caption and value fits the
// room before the next element in the font the page draws it with, and
// every key button has one action of its own beside it.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "demo_game_menu.h"
#include "demo_options_pages.h"
#include "frontend/options/options_fixture.h"
#include "menu/menu_file.h"
#include "frontend/options_handlers.h"
#include "gui/text/font_table.h"
#include "gui/gui_screens.h"
#include "menu/element_text.h"
#include "support/font_block_writer.h"

namespace velmora {
namespace {

// Width of text in font 0 of the demo set: each glyph's width and its gap,
// a space the font's space width.
int Font0Width(const std::string& text) {
    std::map<unsigned char, int> widths;
    for (const test::PixelGlyph& g : test::DemoPixelFont()) widths[g.code] = int(g.rows[0].size());
    const FontDefinition& font = FontDefinitionOf(0);
    int width = 0;
    for (char c : text) {
        if (c == ' ') {
            width += font.spaceWidth;
            continue;
        }
        auto it = widths.find(static_cast<unsigned char>(c));
        EXPECT_NE(it, widths.end()) << "no glyph for '" << c << "' in \"" << text << "\"";
        if (it != widths.end()) width += it->second + font.extraSpacing;
    }
    return width;
}

TEST(DemoOptionsPages, EveryOptionNamesEachOfItsValuesAndEveryTextFitsItsRoom) {
    // The values each option element takes (ids 22..29, then the joystick
    // switch 85): detail and ground levels 0..2, the switches 0..1, the
    // five resolutions, the three devices, sound voices 4..16.
    const std::map<int, size_t> valueCounts = {{22, 3}, {23, 2}, {24, 3}, {25, 2}, {26, 2},
                                               {27, 5}, {28, 3}, {29, 13}, {85, 2}};
    std::set<int> ids;
    for (const demo::DemoOptionRow& row : demo::DemoOptionRows()) {
        SCOPED_TRACE(row.caption);
        EXPECT_TRUE(ids.insert(row.id).second) << "a second row for id " << int(row.id);
        ASSERT_EQ(valueCounts.count(row.id), 1u);
        EXPECT_EQ(row.values.size(), valueCounts.at(row.id));
        EXPECT_LT(Font0Width(row.caption), demo::kDemoOptionsCaptionRoom);
        std::set<std::string> names;
        for (const std::string& v : row.values) {
            EXPECT_TRUE(names.insert(v).second) << "two values named " << v;
            EXPECT_LT(Font0Width(v), 640 - 2 * demo::kDemoOptionsLeft - demo::kDemoOptionsValueX);
        }
    }
    EXPECT_EQ(ids.size(), valueCounts.size());
    for (const char* caption : demo::kDemoVolumeCaptions)
        EXPECT_LT(Font0Width(caption), demo::kDemoOptionsCaptionRoom) << caption;
    // The levels 0..10 of a volume row stand apart.
    EXPECT_LT(Font0Width("10"), demo::kDemoLevelStep);
}

TEST(DemoOptionsPages, EveryKeyButtonHasAnActionOfItsOwnThatFitsBesideIt) {
    const std::vector<std::string>& actions = demo::DemoKeyActions();
    ASSERT_EQ(actions.size(), size_t(kKeyButtonCount));
    std::set<std::string> seen;
    for (const std::string& a : actions) {
        EXPECT_TRUE(seen.insert(a).second) << "two keys for " << a;
        EXPECT_LT(Font0Width(a), demo::kDemoKeyCaptionRoom) << a;
    }
    // Both columns hold every button and stay on the 640-wide page.
    EXPECT_GE(2 * demo::kDemoKeyRows, kKeyButtonCount);
    EXPECT_LT(demo::kDemoKeyColumnX[1] + demo::kDemoKeyButtonOffset + Font0Width("PAD Del"), 640);
}

// The demo's menu file parsed on the grid world's display, the settings at
// their defaults: true when it parsed.
bool ParseDemoMenu(test::GridWorld& world) {
    CurrentSettings = DefaultSettings();
    FrontEndSettings = CurrentSettings;
    world.Dir().Write("rdata/menu.bin", demo::DemoMenuFile());
    std::unique_ptr<MenuFileImage> image = LoadMenuFile();
    return image && ParseMenuFile(*image) == 1;
}

// The key pages' notices (a screen too small for the keys, keys left
// unbound) stand whole inside their boxes: every word and button lies
// within the panel the grid device shows the page in.
TEST(DemoOptionsPages, TheKeyNoticesStandWholeInsideTheirBoxes) {
    test::GridWorld world;
    ASSERT_TRUE(world.Ok());
    ASSERT_TRUE(ParseDemoMenu(world));
    const std::pair<int, std::vector<const char*>> notices[] = {
        {test::kKeyPage + 1, {"THE KEYS NEED A LARGER SCREEN", "BACK"}},
        {test::kKeyPage + 2, {"EVERY ACTION NEEDS A KEY", "BACK TO THE KEYS"}},
    };
    for (const auto& [page, texts] : notices) {
        test::OptionsPages pages(world);
        ASSERT_TRUE(pages.Open(page)) << page;
        const DisplayRect& panel = pages.device.panel;
        for (const char* text : texts) {
            SCOPED_TRACE(text);
            MenuElement* e = test::ElementNamed(page, text);
            ASSERT_NE(e, nullptr);
            EXPECT_GT(e->drawnWidth, 0);
            EXPECT_GE(e->drawnX, panel.left);
            EXPECT_LE(e->drawnX + e->drawnWidth, panel.right);
            EXPECT_GE(e->drawnY, panel.top);
            EXPECT_LE(e->drawnY + e->drawnHeight, panel.bottom);
        }
        TheGridDevice = nullptr;
    }
}

// The key page's CANCEL clicked in the middle of its word puts the keys
// back and leaves the key page for the options page.
TEST(DemoOptionsPages, TheKeyPagesCancelClickedOnItsWordGoesBackToTheOptions) {
    test::GridWorld world;
    ASSERT_TRUE(world.Ok());
    ASSERT_TRUE(ParseDemoMenu(world));
    test::OptionsPages pages(world);
    ASSERT_TRUE(pages.Open(test::kKeyPage));
    const uint8_t before = FrontEndSettings.keyRemap[65];
    FrontEndSettings.keyRemap[65] = uint8_t(before + 1);  // a key changed on the page
    MenuElement* cancel = test::ElementNamed(test::kKeyPage, "CANCEL");
    ASSERT_NE(cancel, nullptr);
    world.Input(cancel->drawnX + cancel->drawnWidth / 2, cancel->drawnY + cancel->drawnHeight / 2, true);
    pages.device.Frame();
    ASSERT_TRUE(pages.RunUntilRunning());
    EXPECT_EQ(pages.device.screen, MenuScreenAt(test::kOptionsPage));
    EXPECT_EQ(FrontEndSettings.keyRemap[65], before);
    TheGridDevice = nullptr;
}

// The game menu says how to get back to the game: its "RETURN TO GAME",
// clicked on its word, closes the page and the menu's panel and gives the
// paused clock back, as Esc does.
TEST(DemoOptionsPages, TheGameMenusReturnToGameClosesItAndTheGameGoesOn) {
    test::GridWorld world;
    ASSERT_TRUE(world.Ok());
    world.SetPhase(kGuiPhaseInGame);
    InGameMenuPanel menu;
    TheInGameMenu = &menu;
    world.Dir().Write("rdata/menu.bin", demo::DemoMenuFile());
    std::unique_ptr<MenuFileImage> image = LoadMenuFile();
    ASSERT_TRUE(image && ParseMenuFile(*image) == 1);
    test::OptionsPages pages(world);
    ASSERT_TRUE(pages.Open(kInGameMenuScreen));
    menu.open = 1;
    ASSERT_EQ(pages.device.pauseHeld, 1);
    MenuElement* back = test::ElementNamed(kInGameMenuScreen, "RETURN TO GAME");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->enabled, 1);
    // Inside the panel, so the click is the element's and not the outside's.
    EXPECT_LE(back->drawnY + back->drawnHeight, pages.device.panel.bottom);
    world.Input(back->drawnX + back->drawnWidth / 2, back->drawnY + back->drawnHeight / 2, true);
    pages.device.Frame();
    for (int frames = 0; frames < 30 && menu.open; ++frames) {
        world.Quiet(630, 470);
        pages.device.Frame();
    }
    EXPECT_EQ(menu.open, 0);
    EXPECT_EQ(pages.device.pauseHeld, 0);
    EXPECT_FALSE(GridDeviceIsOpenInGame());
    TheInGameMenu = nullptr;
    TheGridDevice = nullptr;
}

}  // namespace
}  // namespace velmora
