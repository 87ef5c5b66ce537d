// Pictures of the wizard's pages, the address prompt and the console, drawn
// with the game's own controls on a headless 640 x 480 display; written to
// /tmp for a person to look at, and checked at the places that matter; and
// the network game's start showing its wizard on every pass of its loop.
#include <gtest/gtest.h>

#include "gui/surface/gui_display.h"
#include "gui/surface/pixel_convert.h"
#include "gui/widgets/widget_painter.h"
#include "network/net_console.h"
#include "network/net_game_object.h"
#include "network/wizard/connection_wizard_draw.h"
#include "network/wizard/wizard_loop_links.h"
#include "support/font_test_blocks.h"
#include "support/gui_test_display.h"
#include "support/surface_picture.h"
#include "support/temp_dir.h"
#include "wizard_test_support.h"

namespace velmora::testing {
namespace {

// The display's pixel of a colour 0xRRGGBB, as the 2D layer maps it.
uint32_t Pixel565(uint32_t rgb) {
    // Keeps the top five bits of each channel and packs them 5-5-5 before mapping. For 0xC82828,
    // red 200 becomes 25 and green and blue 40 become 5, so 0x64A5 goes to MapRgbToPixel.
    return MapRgbToPixel((((rgb >> 19) & 31) << 10) | (((rgb >> 11) & 31) << 5) | ((rgb >> 3) & 31));
}

// Locks the surface for a single read. A failed lock gives 0xFFFFFFFF, which a 16-bit pixel cannot
// equal, so the colour checks fail instead of passing by chance.
uint32_t PixelAt(Surface* s, int32_t x, int32_t y) {
    SurfaceView v;
    if (Failed(s->LockView(&v))) return 0xFFFFFFFF;
    const uint32_t p = test::SurfacePixel(v, x, y);
    s->Unlock();
    return p;
}

// Gives each test a fresh 16-bit display with the fixture fonts. Shoot leaves a file path and a
// hash at the same index of two lists, so pictures can be compared after the wizard has closed.
class WizardPictures : public ::testing::Test {
protected:
    void SetUp() override {
        display = std::make_unique<test::GuiTestDisplay>(640, 480, 16);
        ASSERT_TRUE(display->Ok());
        fonts = std::make_unique<test::FixtureFonts>(dir);
    }
    void TearDown() override {
        // The fonts go before the display, the reverse of the order in which SetUp made them.
        fonts.reset();
        display.reset();
    }
    // Clears the screen to the desktop's teal, draws and writes the picture.
    void Shoot(const ConnectionWizard& w, const std::string& name) {
        Surface* back = display->Back();
        {
            // The painter has a block of its own so that it is gone before DrawConnectionWizard
            // gets the same surface.
            WidgetPainter p(back);
            p.Fill({0, 0, 640, 480}, 0x008080);
        }
        DrawConnectionWizard(w, back);
        paths.push_back(test::SaveSurfacePicture(back, name));
        // The hash is taken from the surface itself, not from the written file, and must be pushed
        // together with the path to keep both lists in step.
        hashes.push_back(test::HashSurface(back));
    }

    // Declared first and so destroyed last: the fonts are built from this folder.
    test::TempDir dir;
    std::unique_ptr<test::GuiTestDisplay> display;
    std::unique_ptr<test::FixtureFonts> fonts;
    std::vector<std::string> paths;
    std::vector<uint64_t> hashes;
};

TEST_F(WizardPictures, PagesPromptAndConsole) {
    WizardWorld world;
    // Adds the provider that the third run picks as row 2. Its factory holds a reference to world,
    // so it must be unregistered while world still exists.
    RegisterSessionProvider(SessionProvider{{0xB2, 1, 1, {1}}, "Test TCP loopback",
                                            [&](const NetServiceConfig&) { return world.network->NewTransport(); }});
    // The final argument locks this game; the next one stays open, which gives page 113 one icon
    // of each kind.
    ASSERT_NE(world.HostGame("Locked", "Lee", 4, true), nullptr);
    ASSERT_NE(world.HostGame("Open", "Oli"), nullptr);
    ConnectionWizard w;
    uint32_t closedPixel = 0, openPixel = 0, playerPixel = 0, captionPixel = 0;
    std::vector<std::string> openRows;
    // Clicks and keys are merely posted, so their effect shows in a later pass. That is why a step
    // that clicks a row is followed by one that waits for the selection before it draws or presses
    // Enter.
    world.Run(w, {
                     {OnPage(110), [&](ConnectionWizard& wiz) { world.ClickRow(wiz.providers.rect, ListBox::kRowHeight, 1); }},
                     {[](ConnectionWizard& wiz) { return wiz.providers.Selected() == 1; },
                      [&](ConnectionWizard& wiz) {
                          Shoot(wiz, "wizard_110");
                          captionPixel = PixelAt(display->Back(), wiz.frame.rect.x + 200, wiz.frame.rect.y + 5);
                          world.Key(13);
                      }},
                     {OnPage(111),
                      [&](ConnectionWizard& wiz) {
                          Shoot(wiz, "wizard_111");
                          // Choosing control 1008 and pressing Enter leads to page 112; the later
                          // runs choose 1009 instead, which leads to page 113 or to the address
                          // prompt.
                          world.Click(wiz, 1008);
                          world.Key(13);
                      }},
                     {OnPage(112), [&](ConnectionWizard&) { world.Type("Castle"); }},
                     {[](ConnectionWizard& wiz) { return wiz.gameName.Text() == "Castle"; },
                      [&](ConnectionWizard& wiz) {
                          Shoot(wiz, "wizard_112");
                          world.Key(27);
                      }},
                 });
    // Page 113 on the loopback provider (no prompt), then on the TCP one.
    ConnectionWizard join;
    world.Run(join, {
                        {OnPage(110), [&](ConnectionWizard& wiz) { world.ClickRow(wiz.providers.rect, ListBox::kRowHeight, 1); }},
                        {[](ConnectionWizard& wiz) { return wiz.providers.Selected() == 1; }, [&](ConnectionWizard&) { world.Key(13); }},
                        {OnPage(111), [&](ConnectionWizard& wiz) { world.Click(wiz, 1009), world.Key(13); }},
                        {[](ConnectionWizard& wiz) { return wiz.Page() == 113 && wiz.games.Count() == 4; },
                         [&](ConnectionWizard& wiz) {
                             // The step waited for four rows, two games with one player under
                             // each. Drawn sooner, the picture could lack rows whose pixels are
                             // sampled below.
                             Shoot(wiz, "wizard_113");
                             // Each game row's icon at its centre.
                             const auto shown = wiz.games.Visible();
                             for (size_t i = 0; i < shown.size(); ++i) {
                                 // Two pixels of border, the rows above, then 13 more down to the
                                 // icon's centre: row 0 is read at rect.y + 15. Across, a game at
                                 // depth 0 is read at rect.x + 9, and a player one indent further
                                 // right.
                                 const int32_t y = wiz.games.rect.y + 2 + int32_t(i) * TreeView::kRowHeight + 1 + 12;
                                 const int32_t x = wiz.games.rect.x + 4 + shown[i].second * TreeView::kIndent + 5;
                                 const uint32_t px = PixelAt(display->Back(), x, y);
                                 // Depth 1 is a player, whose helmet is sampled off centre, 7
                                 // right and 5 up. Games at depth 0 are told apart by their text,
                                 // since their order in the list is not assumed.
                                 if (shown[i].second == 1) playerPixel = PixelAt(display->Back(), x + 7, y - 5);
                                 else if (wiz.games.Text(shown[i].first) == "Locked") closedPixel = px;
                                 else openPixel = px;
                             }
                             world.Key(27);
                         }},
                    });
    ConnectionWizard prompt;
    world.Run(prompt, {
                          {OnPage(110), [&](ConnectionWizard& wiz) { world.ClickRow(wiz.providers.rect, ListBox::kRowHeight, 2); }},
                          {[](ConnectionWizard& wiz) { return wiz.providers.Selected() == 2; }, [&](ConnectionWizard&) { world.Key(13); }},
                          {OnPage(111), [&](ConnectionWizard& wiz) { world.Click(wiz, 1009), world.Key(13); }},
                          {[](ConnectionWizard& wiz) { return wiz.prompt.open; }, [&](ConnectionWizard&) { world.Type("10.0.0.7:28760"); }},
                          {[](ConnectionWizard& wiz) { return wiz.prompt.address.Text().size() == 14; },
                           [&](ConnectionWizard& wiz) {
                               // The step waited for all 14 typed characters, so the picture shows
                               // the finished address and not part of it.
                               Shoot(wiz, "wizard_address_prompt");
                               // Two Escapes are needed: this one is for the prompt, and the next
                               // step's is for page 111 once the wizard is back there.
                               world.Key(27);
                           }},
                          {OnPage(111), [&](ConnectionWizard&) { world.Key(27); }},
                      });
    // Done ahead of the ASSERT below, which would leave the test early and keep a provider that
    // refers to a destroyed world.
    UnregisterSessionProvider({0xB2, 1, 1, {1}});

    NetConsole console;
    console.Show(true);
    console.Append("Velmora startup.\r\nServer started for 4 players.\r\n\r\nAnn is the server.\r\n");
    for (int i = 1; i <= 20; ++i) console.Append(("\r\nPlayer " + std::to_string(i) + " joined the game.\r\n").c_str());
    {
        // Wipes off the prompt's picture, which would otherwise remain around the console and
        // enter its hash.
        WidgetPainter p(display->Back());
        p.Fill({0, 0, 640, 480}, 0x008080);
    }
    DrawNetConsole(console, display->Back());
    paths.push_back(test::SaveSurfacePicture(display->Back(), "net_console"));
    hashes.push_back(test::HashSurface(display->Back()));
    // The window is taken as 281 high and centred: (480 - 281) / 2 is 99, so the pixel read is at
    // 320, 109, ten rows below its top edge.
    const uint32_t consoleCaption = PixelAt(display->Back(), 320, (480 - 281) / 2 + 10);
    // Hidden: nothing drawn.
    console.Show(false);
    const uint64_t before = test::HashSurface(display->Back());
    DrawNetConsole(console, display->Back());
    EXPECT_EQ(test::HashSurface(display->Back()), before);

    // Five wizard pictures and the console. A script that stalled would leave fewer, and the test
    // stops here because the checks below rely on a full set.
    ASSERT_EQ(paths.size(), 6u);
    for (const auto& p : paths) EXPECT_FALSE(p.empty());
    // Compares all 15 pairs, so a page that was drawn just like another one is caught.
    for (size_t i = 0; i < hashes.size(); ++i)
        for (size_t j = i + 1; j < hashes.size(); ++j) EXPECT_NE(hashes[i], hashes[j]) << paths[i] << " " << paths[j];
    EXPECT_EQ(captionPixel, Pixel565(widget_colours::kCaption));
    EXPECT_EQ(consoleCaption, Pixel565(widget_colours::kCaption));
    EXPECT_EQ(closedPixel, Pixel565(0xC82828));  // the barred gate's red
    EXPECT_EQ(openPixel, Pixel565(0x28B43C));    // the open gate's green
    EXPECT_EQ(playerPixel, Pixel565(0xB4B4C8));  // the helmet
}

// The rows of the rectangle holding a pixel of that colour.
int RowsWithColour(Surface* s, const WidgetRect& r, uint32_t pixel) {
    // Counts rows, not pixels: a row scores one however many of its pixels match. A failed lock
    // gives -1, distinct from a true count of 0.
    SurfaceView v;
    if (Failed(s->LockView(&v))) return -1;
    int rows = 0;
    // Leaves out two pixels on each side so that the button's edges are not counted as caption; a
    // rectangle 20 high has 16 rows searched.
    for (int32_t y = r.y + 2; y < r.y + r.h - 2; ++y) {
        bool found = false;
        for (int32_t x = r.x + 2; x < r.x + r.w - 2 && !found; ++x) found = test::SurfacePixel(v, x, y) == pixel;
        rows += found ? 1 : 0;
    }
    s->Unlock();
    return rows;
}

// A disabled button keeps its caption, greyed (grey ink over several
// rows); an error shows in the wizard's own
// box over the page, captioned "Network Error" with its stop sign.
TEST_F(WizardPictures, GreyedCaptionsOfDisabledButtonsAndTheErrorBox) {
    WizardWorld world;
    const Guid broken{0xB3, 1, 1, {1}};
    // The factory returns a null transport, so choosing this provider makes the wizard open its
    // error box.
    RegisterSessionProvider(SessionProvider{broken, "Broken", [](const NetServiceConfig&) {
                                                return std::unique_ptr<LinkTransport>();
                                            }});
    ConnectionWizard w;
    // Starting at -1 matters most for the Next button, whose expected count is 0: a step that did
    // not run would otherwise pass.
    int finishShadowRows = -1, backShadowRows = -1, nextShadowRows = -1;
    uint32_t boxCaption = 0, stopSign = 0, stopBar = 0;
    world.Run(w, {
                     {OnPage(110), [&](ConnectionWizard& wiz) { world.ClickRow(wiz.providers.rect, ListBox::kRowHeight, 1); }},
                     {[](ConnectionWizard& wiz) { return wiz.providers.Selected() == 1; },
                      [&](ConnectionWizard& wiz) {
                          Shoot(wiz, "wizard_110_back_disabled");
                          // Both buttons are measured on the same picture: Back is disabled on the
                          // first page, while Next is enabled because a provider is selected.
                          backShadowRows = RowsWithColour(display->Back(), wiz.frame.back.rect, Pixel565(widget_colours::kGreyInk));
                          nextShadowRows = RowsWithColour(display->Back(), wiz.frame.next.rect, Pixel565(widget_colours::kGreyInk));
                          world.Key(13);
                      }},
                     {OnPage(111), [&](ConnectionWizard& wiz) { world.Click(wiz, 1008), world.Key(13); }},
                     {OnPage(112),
                      [&](ConnectionWizard& wiz) {
                          Shoot(wiz, "wizard_112_finish_disabled");
                          finishShadowRows = RowsWithColour(display->Back(), wiz.frame.finish.rect, Pixel565(widget_colours::kGreyInk));
                          // Steps back through 111 to 110, so that the same run can go on to pick
                          // the broken provider.
                          world.Click(wiz, wiz.frame.back.id);
                      }},
                     {OnPage(111), [&](ConnectionWizard& wiz) { world.Click(wiz, wiz.frame.back.id); }},
                     {OnPage(110), [&](ConnectionWizard& wiz) { world.ClickRow(wiz.providers.rect, ListBox::kRowHeight, 2); }},
                     {[](ConnectionWizard& wiz) { return wiz.providers.Selected() == 2; }, [&](ConnectionWizard&) { world.Key(13); }},
                     {[](ConnectionWizard& wiz) { return wiz.errorBox.open; },
                      [&](ConnectionWizard& wiz) {
                          Shoot(wiz, "wizard_error_box");
                          const WidgetRect& r = wiz.errorBox.rect;
                          boxCaption = PixelAt(display->Back(), r.x + 150, r.y + 5);
                          // The sign is centred 30 right and 44 down in the box. Eight pixels
                          // above the centre lies its red, and at the centre its light bar.
                          stopSign = PixelAt(display->Back(), r.x + 30, r.y + 44 - 8);
                          stopBar = PixelAt(display->Back(), r.x + 30, r.y + 44);
                          // Enter answers the box. The next step waits until it has closed, so
                          // that Escape goes to the page beneath.
                          world.Key(13);
                      }},
                     {[](ConnectionWizard& wiz) { return !wiz.errorBox.open; }, [&](ConnectionWizard&) { world.Key(27); }},
                 });
    UnregisterSessionProvider(broken);
    EXPECT_FALSE(world.stalled);
    // The etched bar of old filled one row; a caption fills several.
    EXPECT_GE(finishShadowRows, 5);
    EXPECT_GE(backShadowRows, 5);
    EXPECT_EQ(nextShadowRows, 0);  // enabled: drawn in the font's own ink
    EXPECT_EQ(boxCaption, Pixel565(widget_colours::kCaption));
    EXPECT_EQ(stopSign, Pixel565(0xD01010));
    EXPECT_EQ(stopBar, Pixel565(widget_colours::kLight));
}

// The network game's start runs the wizard in its own loop: every pass
// draws the page onto the 2D back buffer and shows it through the loop's
// links, the program's duties of a pass around it; Escape, delivered in
// one of those passes as a scripted run delivers its input, cancels.
struct LoopSeen {
    int passes = 0;
    int shows = 0;
    int afterPasses = 0;
    uint32_t caption = 0;
    uint32_t providerList = 0;
    int lastPage = 0;
};
// The loop's hooks below capture nothing, so they reach their counters and the world through these
// two globals.
LoopSeen g_loop;
WizardWorld* g_world = nullptr;

TEST_F(WizardPictures, TheNetworkGamesStartShowsItsWizardOnEveryPassOfItsLoop) {
    WizardWorld world;
    g_loop = LoopSeen{};
    g_world = &world;
    Surface* const keptBack = GuiBackSurface;
    GuiBackSurface = display->Back();
    {
        // Black to begin with, so the caption and list colours checked at the end must come from
        // the wizard's own drawing.
        WidgetPainter p(display->Back());
        p.Fill({0, 0, 640, 480}, 0);
    }
    TheWizardLoopLinks.beforePass = [] {
        // Escape is posted at the start of the fourth pass, after three passes have had the chance
        // to draw.
        if (++g_loop.passes == 4) g_world->Key(27);
    };
    TheWizardLoopLinks.showBackBuffer = [] {
        ++g_loop.shows;
        // Read at the moment of showing, with the wizard's corner at 96, 95: the caption at 296,
        // 100 and the provider list at 496, 299. Later shows overwrite earlier readings.
        g_loop.caption = PixelAt(GuiBackSurface, 96 + 200, 95 + 5);
        g_loop.providerList = PixelAt(GuiBackSurface, 96 + 100 + 300, 95 + 64 + 140);
    };
    TheWizardLoopLinks.afterPass = [](const ConnectionWizard& wizard) {
        ++g_loop.afterPasses;
        g_loop.lastPage = wizard.Page();
    };
    NetGame game;
    // Returns once the Escape has cancelled the wizard; the expected result for a cancelled start
    // is 0.
    EXPECT_EQ(game.Start(0, nullptr, true, &world.clock, 4, false, nullptr), 0);
    // The links go back to their defaults before g_world is cleared, because the beforePass hook
    // dereferences it.
    TheWizardLoopLinks = DefaultWizardLoopLinks();
    GuiBackSurface = keptBack;
    g_world = nullptr;

    // Passes 1 to 3 draw and show. Pass 4 takes the Escape and ends without showing, yet afterPass
    // still runs, hence 4, 4 and 3.
    EXPECT_EQ(g_loop.passes, 4);
    EXPECT_EQ(g_loop.afterPasses, 4);
    EXPECT_EQ(g_loop.shows, 3);  // the pass that ends draws nothing more
    EXPECT_EQ(g_loop.lastPage, ConnectionWizard::kPageProvider);
    EXPECT_EQ(g_loop.caption, Pixel565(widget_colours::kCaption));
    EXPECT_EQ(g_loop.providerList, Pixel565(widget_colours::kWindow));
}

}  // namespace
}  // namespace velmora::testing
