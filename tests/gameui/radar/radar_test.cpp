/*
 * Checks the radar from its zoom arithmetic up to the pixels and sprites it puts on the interface
 * surface. RadarBase fills the globals the radar reads (mountain list, jump gates, nav points,
 * player view, world directory) around a followed fortress, and Start then makes the display, the
 * art and the radar display. Map tests set up mountains or a map file before InitRadar, because
 * that call loads radar.lbm or draws the map from the outlines. Drawing tests run DrawRadar on a
 * locked surface and then look at pixels or recorded blits. The globals outlive a test, so
 * TearDown empties them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <vector>

#include "fort/fort.h"
#include "game/game_clock.h"
#include "game/player_view.h"
#include "game/unit_data.h"
#include "gameui/art/gui_art.h"
#include "gameui/draw2d/draw_locks.h"
#include "gameui/draw2d/draw_primitives.h"
#include "gameui/draw2d/draw_target.h"
#include "gameui/draw2d/gui_colours.h"
#include "gameui/gui_layout.h"
#include "gameui/hud/game_screen_gui.h"
#include "gameui/radar/nav_points.h"
#include "gameui/radar/radar.h"
#include "gameui/gui_display.h"
#include "gameui/hud/hud_state.h"
#include "host/display/surface.h"
#include "image/lbm_file.h"
#include "platform/sound/game_sound.h"
#include "platform/trig/fast_trig.h"
#include "support/fort/fort_game_fixture.h"
#include "support/gui_sheet_writer.h"
#include "world/height_grid.h"
#include "world/mountain_shape_list.h"
#include "world/world_loading.h"
#include "world/world_model.h"
#include "world/world_services.h"
#include "game/game_session_state.h"
#include "game/session_pools.h"
#include "gameui/tree/menu_tree_driver.h"
#include "gameui/tree/menu_tree_item.h"
#include "unit/moving_object.h"
#include "unit/structure_health.h"
#include "unit/world_structures.h"
#include <cstdio>

namespace velmora {
namespace {

namespace fs = std::filesystem;

// SetUp stores this in tuning entry 412, and the sight tests use it as the target's height. It
// must stay below the 100 of Grid(), or a line would pass over the mountains instead of being
// blocked.
constexpr float kFlying = 20.0f;

// Keeps the ids of class default sounds in the order played and drops the other two kinds, so a
// test can check both which sound a sighting made and how often.
struct SoundLog : GameSoundSink {
    void PlaySoundAt(int, float, float, float, int) override {}
    void PlaySoundClassDefault(int id) override { ids.push_back(id); }
    void PlaySoundKey(int) override {}
    std::vector<int> ids;
};

// A square mountain outline with a height grid standing 100 high over it.
MountainShape SquareMountain(float minX, float minZ, float maxX, float maxZ, int ledge = 0) {
    MountainShape shape;
    shape.ledge = ledge;
    Outline o;
    // The corners follow one another round the square, so joining neighbours gives its four sides.
    // No grid is set here: a test that wants the mountain to block sight assigns one from Grid().
    o.points = {{minX, 0, minZ}, {maxX, 0, minZ}, {maxX, 0, maxZ}, {minX, 0, maxZ}};
    shape.outlines.push_back(o);
    return shape;
}

class RadarBase : public test::GuiDisplayTest {
protected:
    void SetUp() override {
        GuiDisplayTest::SetUp();
        test::ResetHudWorld();
        SelectGuiLayout(640);
        MountainShapeList.clear();
        JumpGates.clear();
        TheNavPoints.Clear();
        TheFortTuning().At(412) = kFlying;
        // The game's path has a backslash, while WorldFolder() builds the same folder with slashes
        // under the test's data path. Both must name one folder, or MapFile() would look where
        // InitRadar neither reads nor writes.
        WorldDirectory = "worlds\\hills";
        fs::create_directories(WorldFolder());
        fort_ = game_.BringIntoPlay({". #"}, 15, 16);
        ASSERT_NE(fort_, nullptr);
        view_.followed = fort_;
        CurrentPlayerView = &view_;
        SetGameSoundSink(&sounds_);
    }
    void TearDown() override {
        // The global sink points at the member sounds_, so it is unhooked before the fixture goes
        // away.
        SetGameSoundSink(nullptr);
        DestroyRadarDisplay();
        // The shapes hold plain pointers into grids_, so they are dropped before the grids are
        // freed.
        MountainShapeList.clear();
        JumpGates.clear();
        grids_.clear();
        TheNavPoints.Clear();
        RadarFaceSpans.Release();
        test::ResetHudWorld();
        GuiDisplayTest::TearDown();
    }
    std::string WorldFolder() const { return data_.Path() + "/worlds/hills"; }
    std::string MapFile() const { return WorldFolder() + "/radar.lbm"; }
    // Stops at the first step that fails. The order matters: the sheets must be on disk before
    // LoadGuiArt reads them, and the radar display comes last because it is built on the sprites.
    // InitRadar is left to the test, which first decides what mountains or map file it finds.
    bool Start(int bits) {
        if (!WriteSheets() || !CreateDisplay(640, 480, bits)) return false;
        if (LoadGuiArt() != 1) return false;
        InitGuiSprites();
        CreateRadarDisplay();
        return TheRadarDisplay != nullptr;
    }
    // A grid 100 high over the mountain's square.
    const HeightGrid* Grid(float minX, float minZ, float maxX, float maxZ) {
        auto grid = std::make_unique<HeightGrid>(minX, minZ, maxX, maxZ, 5.0f);
        for (int32_t r = 0; r < grid->rows; ++r)
            for (int32_t c = 0; c < grid->columns; ++c) grid->SetSample(c, r, 100.0f);
        // grids_ owns the grid. The returned pointer stays valid when the vector grows, because
        // only the unique_ptr moves, not the grid.
        grids_.push_back(std::move(grid));
        return grids_.back().get();
    }

    test::FortGameFixture game_;
    Fort* fort_ = nullptr;
    PlayerView view_;
    SoundLog sounds_;
    std::vector<std::unique_ptr<HeightGrid>> grids_;
};

class RadarZoom : public RadarBase {};

TEST_F(RadarZoom, RangesDoubleAndHalveWithinTheirLimits) {
    ASSERT_TRUE(Start(16));
    RadarDisplay& r = *TheRadarDisplay;
    ASSERT_GT(r.halfWidth, 0);
    // 0.00125 is 1 / 800: a new radar display shows 800 world units from its centre to its edge.
    EXPECT_FLOAT_EQ(r.scale, float(r.halfWidth) * 0.00125f);
    struct Step {
        int out;  // 1 ZoomOut, 0 ZoomIn
        int changed;
        int16_t range;
    } steps[] = {{1, 1, 1600}, {1, 0, 1600}, {0, 1, 800}, {0, 1, 400}, {0, 1, 200}, {0, 0, 200}, {1, 1, 400}};
    // The rows build on each other, starting from 800. Out doubles to 1600 and is then refused
    // with 0; in halves down to 200 and is refused there. A refused step must leave range and
    // scale as they were. Without extended radar the effective range equals the zoom range.
    for (const Step& s : steps) {
        EXPECT_EQ(s.out ? r.ZoomOut() : r.ZoomIn(), s.changed);
        EXPECT_EQ(r.zoomRange, s.range);
        EXPECT_EQ(r.effectiveRange, s.range);
        EXPECT_FLOAT_EQ(r.scale, float(r.halfWidth) / float(s.range));
    }
}

TEST_F(RadarZoom, ExtendedRadarWidensTheRangeByHalf) {
    ASSERT_TRUE(Start(16));
    RadarDisplay& r = *TheRadarDisplay;
    fort_->extendedRadar = 1;
    // The fortress's flag takes effect when the zoom state is set, not when the flag changes. The
    // range goes from 800 to 800 * 1.5 = 1200.
    r.SetZoomState(0);
    EXPECT_EQ(r.extended, 1);
    EXPECT_EQ(r.effectiveRange, 1200);
    // ZoomIn returns 0 at the 200 limit, which ends the loop. The limit applies to the zoom range,
    // so the effective range ends at 200 * 1.5 = 300.
    while (r.ZoomIn()) {
    }
    EXPECT_EQ(r.effectiveRange, 300);
    fort_->extendedRadar = 0;
    r.SetZoomState(0);
    EXPECT_EQ(r.extended, 0);
    // Losing the extension keeps the zoom step: 300 falls back to 200, not to the starting 800.
    EXPECT_EQ(r.effectiveRange, 200);
}

TEST(RadarRounding, HalvesRoundAwayFromZero) {
    const struct {
        float in;
        int32_t out;
    } cases[] = {{0.5f, 1}, {-0.5f, -1}, {0.49f, 0}, {-0.49f, 0}, {1.5f, 2}, {-1.5f, -2}, {0.0f, 0}, {2.2f, 2}};
    // The negative halves are the telling cases: floor(x + 0.5) would turn -0.5 into 0, while -1
    // is wanted, so that points left and right of the centre round alike.
    for (const auto& c : cases) EXPECT_EQ(RoundToInt(c.in), c.out) << c.in;
}

TEST_F(RadarZoom, WorldPointsTurnWithTheViewHeading) {
    ASSERT_TRUE(Start(16));
    RadarDisplay& r = *TheRadarDisplay;
    // Away from the origin, so the test fails if positions are not taken relative to the fortress:
    // (1100, -500) is 100 along +x from it.
    fort_->x = 1000.0f;
    fort_->z = -500.0f;
    const int32_t hw = r.halfWidth, hh = r.halfHeight;
    const int32_t d = RoundToInt(100.0f * r.scale);
    // At a scale of halfWidth / 800, d is about halfWidth / 8. It has to be more than a few pixels
    // for the directions below to differ clearly.
    ASSERT_GT(d, 3);
    struct Case {
        float heading;
        // At heading 0 the point lies to the right. At a quarter turn the view looks along +x, so
        // the point is straight ahead and above the centre; at a half turn it is on the left.
        int32_t x, y;  // of a point 100 units along +x
    } cases[] = {{0.0f, hw + d, hh}, {kPi * 0.5f, hw, hh - d}, {kPi, hw - d, hh}};
    for (const Case& c : cases) {
        view_.cameraAngles[1] = c.heading;
        int32_t x = 0, y = 0;
        r.WorldToRadar(1100.0f, -500.0f, &x, &y);
        EXPECT_EQ(x, c.x) << c.heading;
        EXPECT_EQ(y, c.y) << c.heading;
    }
    // Heading 0: a point ahead (+z) lies above the centre.
    view_.cameraAngles[1] = 0.0f;
    int32_t x = 0, y = 0;
    r.WorldToRadar(1000.0f, -400.0f, &x, &y);
    EXPECT_EQ(x, hw);
    EXPECT_EQ(y, hh - d);
    // ToScreen only shifts by the face's position; the turning is finished in WorldToRadar.
    r.ToScreen(3, 4, &x, &y);
    EXPECT_EQ(x, r.faceX + 3);
    EXPECT_EQ(y, r.faceY + 4);
}

class RadarFace : public RadarBase, public ::testing::WithParamInterface<int> {};

TEST_P(RadarFace, TheRoundFaceIsItsOwnMask) {
    ASSERT_TRUE(Start(GetParam()));
    const RadarDisplay& r = *TheRadarDisplay;
    EXPECT_FALSE(r.InsideRadar(0, 0));  // the transparent corner
    EXPECT_FALSE(r.InsideRadar(2 * r.halfWidth - 1, 0));
    EXPECT_TRUE(r.InsideRadar(r.halfWidth, r.halfHeight));
    EXPECT_TRUE(r.InsideRadar(r.halfWidth, 2));
    // Points off the sprite count as outside: one column left of it here, and rows below it next.
    EXPECT_FALSE(r.InsideRadar(-1, r.halfHeight));
    EXPECT_FALSE(r.InsideRadar(r.halfWidth, 2 * r.halfHeight + 5));
}

INSTANTIATE_TEST_SUITE_P(Depths, RadarFace, ::testing::Values(8, 16));

class RadarMap : public RadarBase {};

TEST_F(RadarMap, TheMapIsDrawnFromTheOutlinesWrittenAndLoadedNextTime) {
    ASSERT_TRUE(Start(8));
    MountainShapeList.push_back(SquareMountain(-1000.0f, -500.0f, 1000.0f, 500.0f));
    MountainShapeList.push_back(SquareMountain(-5000.0f, -5000.0f, 5000.0f, 5000.0f, 1));  // a ledge: not on the map
    InitRadar();
    ASSERT_NE(RadarSheet, nullptr);
    // left -53.75 - 4, right 53.75 + 4: 115.5 wide; 61.75 high.
    EXPECT_EQ(RadarSheet->width, 115);
    EXPECT_EQ(RadarSheet->height, 61);
    EXPECT_EQ(TheRadarMapCentre.x, 0);
    EXPECT_EQ(TheRadarMapCentre.z, 0);
    const uint8_t ink = GuiColours[22];
    const GuiSheet& m = *RadarSheet;
    auto at = [&m](int x, int y) { return m.pixels[size_t(y) * size_t(m.width) + size_t(x)]; };
    // Corner (-1000, 500) at (57 - 53, 30 - 26); (1000, -500) at (57 + 53, 30 + 26).
    EXPECT_EQ(at(4, 4), ink);
    EXPECT_EQ(at(110, 56), ink);
    EXPECT_EQ(at(57, 4), ink);
    // The mountain's inside stays 0, as only its outline is drawn; the next point lies in the
    // border.
    EXPECT_EQ(at(57, 30), 0);
    EXPECT_EQ(at(1, 1), 0);
    ASSERT_TRUE(fs::exists(MapFile()));
    // The map is written under the .tmp name first, which must be gone once the real file is
    // there.
    EXPECT_FALSE(fs::exists(MapFile() + ".tmp"));

    // The next game loads what is there: a test-made map put in its place.
    test::GuiArtImage made(115, 61);
    made.At(10, 20) = 250;
    ASSERT_TRUE(test::WriteGuiArtImage(MapFile(), made, test::GuiArtPalette()));
    InitRadar();
    ASSERT_NE(RadarSheet, nullptr);
    // Pixel (10, 20) is empty on a drawn map and (4, 4) is inked, so this pair of values can only
    // come from the file.
    EXPECT_EQ(RadarSheet->pixels[size_t(20) * 115 + 10], 250);
    EXPECT_EQ(RadarSheet->pixels[size_t(4) * 115 + 4], 0);
}

// A map file with a palette of its own is shown in the game's colours: its
// pixels index the game's palette, on the 16-bit display too.
TEST_F(RadarMap, ALoadedMapKeepsTheGamesPalette) {
    ASSERT_TRUE(Start(16));
    std::vector<uint8_t> own = test::GuiArtPalette();
    // 255 - c differs from c for every byte, so the file's palette cannot match the game's in any
    // entry.
    for (uint8_t& c : own) c = uint8_t(255 - c);
    test::GuiArtImage made(16, 8);
    made.At(3, 2) = 250;
    ASSERT_TRUE(test::WriteGuiArtImage(MapFile(), made, own));
    InitRadar();
    ASSERT_NE(RadarSheet, nullptr);
    // The game's palette: the interface art's, as loaded.
    ASSERT_NE(GuiSheets[0], nullptr);
    const std::vector<uint8_t>& game = GuiSheets[0]->palette;
    ASSERT_EQ(game.size(), 768u);
    EXPECT_EQ(RadarSheet->palette, game);
    EXPECT_NE(RadarSheet->palette, own);
    ASSERT_TRUE(RadarSheet->HasPixels16());
    const uint8_t* rgb = &game[250 * 3];
    // Row 2, column 3 of a map 16 wide. The 16-bit pixel must be colour 250 of the game's palette,
    // not of the file's.
    EXPECT_EQ(RadarSheet->pixels16[size_t(2) * 16 + 3], ConvertColour16(rgb[0], rgb[1], rgb[2], GuiDisplay565));
}

TEST_F(RadarMap, UnusableExtentsGiveASmallMapRoundTheOrigin) {
    ASSERT_TRUE(Start(16));
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<std::vector<MountainShape>> worlds = {
        {},                                               // no mountains
        {SquareMountain(0, 0, 1e9f, 10)},                 // beyond 4096 map pixels
        {SquareMountain(0, 0, inf, 10)},                  // not finite
        {SquareMountain(-10, -10, 10, 10, 1)},            // ledges only
    };
    for (const std::vector<MountainShape>& shapes : worlds) {
        MountainShapeList = shapes;
        // A map file left from the round before would be loaded, and this round's shapes would
        // never be looked at.
        fs::remove(MapFile());
        InitRadar();
        ASSERT_NE(RadarSheet, nullptr);
        // 8 is two borders of 4 with nothing between them.
        EXPECT_EQ(RadarSheet->width, 8);
        EXPECT_EQ(RadarSheet->height, 8);
        EXPECT_EQ(TheRadarMapCentre.x, 0);
        EXPECT_EQ(TheRadarMapCentre.z, 0);
        EXPECT_TRUE(RadarSheet->HasPixels16());  // 16-bit display
    }
}

TEST_F(RadarMap, ADamagedMapIsDrawnAgainAndRewritten) {
    ASSERT_TRUE(Start(8));
    MountainShapeList.push_back(SquareMountain(-1000.0f, -500.0f, 1000.0f, 500.0f));
    {
        // The start resembles a real picture file, so the loader has to reject the contents and
        // not merely find the file missing.
        std::ofstream bad(MapFile(), std::ios::binary);
        bad << "FORM....PBM garbage";
    }
    InitRadar();
    ASSERT_NE(RadarSheet, nullptr);
    EXPECT_EQ(RadarSheet->width, 115);
    uint8_t* pixels = nullptr;
    uint8_t* palette = nullptr;
    int32_t w = 0, h = 0;
    // Reads the file itself, since a correct RadarSheet alone would not show that the damaged file
    // was replaced. 0 means success. The two buffers are the caller's to delete, and start as null
    // so that the deletes also hold after a failed read.
    EXPECT_EQ(ReadLbmFile("worlds\\hills\\radar.lbm", pixels, palette, w, h), 0);
    delete[] pixels;
    delete[] palette;
    EXPECT_EQ(w, 115);
    EXPECT_EQ(h, 61);
}

TEST_F(RadarMap, AMapThatCannotBeWrittenServesFromMemory) {
    ASSERT_TRUE(Start(8));
    MountainShapeList.push_back(SquareMountain(-1000.0f, -500.0f, 1000.0f, 500.0f));
    // The temporary name is taken by a folder: the write fails.
    fs::create_directories(MapFile() + ".tmp");
    InitRadar();
    ASSERT_NE(RadarSheet, nullptr);
    EXPECT_EQ(RadarSheet->width, 115);
    EXPECT_FALSE(fs::exists(MapFile()));
    // A failed write is not an error for the player: nothing is reported and the game does not
    // shut down.
    EXPECT_TRUE(test::GuiReports().empty());
    EXPECT_EQ(test::GuiShutdowns(), 0);
}

class RadarSight : public RadarBase {};

TEST_F(RadarSight, MountainsBlockTheLineUnlessSwitchedOffOrSeeingAll) {
    ASSERT_TRUE(Start(16));
    MountainShape mountain = SquareMountain(90, -50, 110, 50);
    mountain.grid = Grid(90, -50, 110, 50);
    MountainShapeList.push_back(mountain);
    MountainShape ledge = SquareMountain(-10, 90, 10, 110, 1);
    ledge.grid = Grid(-10, 90, 10, 110);
    MountainShapeList.push_back(ledge);
    MountainShapeList.push_back(SquareMountain(-110, -10, -90, 10));  // no collision data
    struct Case {
        float x, z;
        // Seen from about the origin: the line to (200, 0) meets the 100 high mountain at height
        // 20 and is blocked. The one to (0, 200) crosses the ledge, which does not block even with
        // a grid, and the one to (-200, 0) crosses a mountain without a grid. (50, 0) lies in
        // front of the mountain.
        int blocked;
    } cases[] = {{200, 0, 1}, {0, 200, 0}, {-200, 0, 0}, {50, 0, 0}};
    for (const Case& c : cases) EXPECT_EQ(RadarLineOfSightBlocked(fort_, c.x, kFlying, c.z), c.blocked) << c.x;
    TheRadarDisplay->lineOfSightOn = 0;
    EXPECT_EQ(RadarLineOfSightBlocked(fort_, 200, kFlying, 0), 0);
    // Switched on again, so that in the last check only the fortress's flag can clear the line.
    TheRadarDisplay->lineOfSightOn = 1;
    fort_->kindFlags |= 0x200000;
    EXPECT_EQ(RadarLineOfSightBlocked(fort_, 200, kFlying, 0), 0);
}

class RadarDrawing : public RadarBase {
protected:
    // Draws the radar on the interface surface, as the HUD does.
    void Draw() {
        SurfaceDesc desc;
        ASSERT_FALSE(Failed(LockGuiSurface(info_->guiSurface, &desc)));
        // DrawRadar writes to the attached target, so the surface's memory is attached while it is
        // locked and detached before anything else draws.
        AttachDrawTarget(desc.surface, desc.pitch, desc.width, desc.height);
        DrawRadar();
        info_->guiSurface->Unlock();
        DetachDrawTargets();
    }
    void Clear() {
        BltFx fx;
        // Cleared to 0, so that any other value means something was drawn.
        fx.fillColor = 0;
        info_->guiSurface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
    }
    // Reads 16-bit rows, so the tests that use it start at 16 bits. It takes its own lock, so call
    // it after Draw has released the surface. The failure value is one no 16-bit pixel can have.
    uint32_t Pixel(int32_t x, int32_t y) {
        SurfaceView v;
        if (Failed(info_->guiSurface->LockView(&v))) return 0xFFFFFFFF;
        const uint32_t p = v.Row16(y)[x];
        info_->guiSurface->Unlock();
        return p;
    }
    // Whether anything was drawn in a 5 x 5 box round a screen point.
    bool Marked(int32_t x, int32_t y) {
        for (int32_t dy = -2; dy <= 2; ++dy)
            for (int32_t dx = -2; dx <= 2; ++dx)
                if (Pixel(x + dx, y + dy) != 0) return true;
        return false;
    }
    // The screen point of a world point.
    void Screen(float x, float z, int32_t* sx, int32_t* sy) {
        // Uses the fortress's position and heading at the time of the call, so work the point out
        // again after moving either.
        int32_t rx, ry;
        TheRadarDisplay->WorldToRadar(x, z, &rx, &ry);
        TheRadarDisplay->ToScreen(rx, ry, sx, sy);
    }
};

TEST_F(RadarDrawing, AGateBehindAMountainIsSightedOnceTheLineClears) {
    ASSERT_TRUE(Start(16));
    GameScreenGui gui;
    TheGameScreenGui = &gui;
    MountainShape mountain = SquareMountain(90, -50, 110, 50);
    mountain.grid = Grid(90, -50, 110, 50);
    MountainShapeList.push_back(mountain);
    WorldObject gateObject;
    gateObject.position[0] = 200.0f;
    gateObject.position[1] = kFlying;
    JumpGate gate;
    gate.owner = &gateObject;
    JumpGates.push_back(&gate);
    InitRadar();
    // Past the game's first frame, on which a sighting would be silent.
    TheGameClock.frameCount = 40;

    int32_t sx, sy;
    Clear();
    Draw();
    Screen(200.0f, 0.0f, &sx, &sy);
    EXPECT_FALSE(Marked(sx, sy));
    EXPECT_EQ(gate.radarSeen, 0);
    EXPECT_TRUE(sounds_.ids.empty());

    // Flown round the mountain: the line clears.
    fort_->z = 300.0f;
    // From (0, 300) to (200, 0) the line passes x 90 to 110 at z 165 to 135, clear of the
    // mountain's edge at z 50. The gate is about 361 away, well within the range of 800.
    Clear();
    Draw();
    Screen(200.0f, 0.0f, &sx, &sy);
    EXPECT_TRUE(Marked(sx, sy));
    EXPECT_EQ(gate.radarSeen, 1);
    EXPECT_EQ(gui.radarOpenCountdown, 7);
    ASSERT_EQ(sounds_.ids, std::vector<int>{197});
    // Reset to show that the next draw does not start the countdown again: radarSeen is already 1,
    // so the gate is no new sighting.
    gui.radarOpenCountdown = 0;
    Draw();
    EXPECT_EQ(sounds_.ids.size(), 1u);  // once
    EXPECT_EQ(gui.radarOpenCountdown, 0);
    TheGameScreenGui = nullptr;
}

// The markers the radar blits, as (sprite, screen x, screen y).
struct BlitRecord {
    int sprite;
    int32_t x, y;
    bool operator==(const BlitRecord&) const = default;
};
std::vector<BlitRecord> g_blits;
void RecordMaskedBlit(int32_t x, int32_t y, const GuiSprite& sprite, const GuiSprite&, const ClipRect&, int) {
    // The sprite's number is its place in the main table, so this works only for sprites handed
    // over from that table.
    g_blits.push_back({int(&sprite - CurrentGuiSprites.main), x, y});
}

// The world's structures and deposits are marked once their tree rows flag
// themselves for the radar (the tree's frame update does, for what lies in
// range): friendly structures 104, others 106, deposits 102; a highlighted
// row one more. Out of range, no marker.
TEST_F(RadarDrawing, GroundObjectsInRangeAreMarkedByTheirTreeRows) {
    ASSERT_TRUE(Start(16));
    // Decides which structures count as friendly, so it is set before the rows are made and
    // updated.
    TheGameSessionState.playerTeam = fort_->team;
    BuildMenuTreeRoots(0);
    InitRadar();
    auto place = [this](WorldObject& o, float x, float z, uint32_t team, const char* label) {
        o.position[0] = fort_->x + x;
        o.position[2] = fort_->z + z;
        o.team = int32_t(team);
        std::snprintf(o.label, sizeof o.label, "%s", label);
    };
    WorldObject friendly, enemy, deposit, far;
    place(friendly, 100.0f, 0.0f, fort_->team, "DEPOT");
    place(enemy, -100.0f, 50.0f, fort_->team + 1, "SILO");
    place(deposit, 0.0f, -120.0f, 0, "ROCK");
    place(far, 5000.0f, 0.0f, fort_->team + 1, "FAR");
    WorldStructures.push_back(new WorldStructure(&friendly));
    WorldStructures.push_back(new WorldStructure(&enemy));
    WorldStructures.push_back(new WorldStructure(&far));
    ASSERT_NE(MakeStructureHealth(&deposit), nullptr);
    for (WorldObject* o : {&friendly, &enemy, &deposit, &far}) ASSERT_NE(AddObjectEntryToMenuTree(o), nullptr);
    // Moves the enemy's marker one on, from 106 to 107.
    enemy.treeEntry->flags |= kTreeHighlighted;
    UpdateMenuTree();

    // The recorder stands in only while Draw runs; the real blit is put back right after, so later
    // drawing is not swallowed.
    const DrawPrimitiveSet saved = DrawPrimitiveTable;
    DrawPrimitiveTable.BlitSpriteMasked = RecordMaskedBlit;
    g_blits.clear();
    Draw();
    DrawPrimitiveTable = saved;
    auto at = [&](int sprite, const WorldObject& o) {
        int32_t sx, sy;
        Screen(o.position[0], o.position[2], &sx, &sy);
        return BlitRecord{sprite, sx, sy};
    };
    // The comparison includes the order of the blits and their number, so a marker for the far
    // structure, 5000 away, would fail it too.
    EXPECT_EQ(g_blits, (std::vector<BlitRecord>{at(104, friendly), at(107, enemy), at(102, deposit)}));

    // The deposit worn away by its health record (as the drill's take and
    // the shots that strike it wear it): its row no longer flags it and the
    // radar marks what is left, not the spent hill.
    CreateMovingObjectPools();
    // With 100 at the start, the first damage of 40 leaves 60, and the marker stays.
    deposit.hitPoints = deposit.maxHitPoints = 100.0f;
    deposit.typeParams[kDepositSalvageParam] = 50.0f;
    StructureHealthRecords.back()->ApplyDamage(deposit.position, 40.0f);
    UpdateMenuTree();
    g_blits.clear();
    DrawPrimitiveTable.BlitSpriteMasked = RecordMaskedBlit;
    Draw();
    DrawPrimitiveTable = saved;
    EXPECT_EQ(g_blits, (std::vector<BlitRecord>{at(104, friendly), at(107, enemy), at(102, deposit)}))
        << "worn to 60 %, the hill is still there";
    // 60 - 51 = 9 is below a tenth of 100, and the deposit then drops to exactly 0 instead of
    // keeping the 9.
    StructureHealthRecords.back()->ApplyDamage(deposit.position, 51.0f);
    ASSERT_EQ(deposit.hitPoints, 0.0f) << "worn below a tenth, the hill is spent";
    // The row's radar flag changes only in this update; drawing without it would still show the
    // old marker.
    UpdateMenuTree();
    g_blits.clear();
    DrawPrimitiveTable.BlitSpriteMasked = RecordMaskedBlit;
    Draw();
    DrawPrimitiveTable = saved;
    EXPECT_EQ(g_blits, (std::vector<BlitRecord>{at(104, friendly), at(107, enemy)}));

    // The world objects are locals of this test, so the rows, structures and health record that
    // refer to them are removed before it ends.
    DestroyMenuTreeRoots();
    for (WorldStructure* w : WorldStructures) delete w;
    WorldStructures.clear();
    RemoveStructureHealth(StructureHealthRecords.back());
    for (int n = 0; n < kMovingObjectListCount; ++n) {
        FreeMovingObjectPool(MovingObjectRegistries[n]);
        DestroyGrowArrayHolder(&MovingObjectRegistries[n]);
        // The lists are emptied along with their pools, so that no later test follows a link into
        // freed memory.
        ActiveObjects[n] = FreeObjects[n] = MovingObjectList{};
    }
}

TEST_F(RadarDrawing, OnTheGamesFirstFrameASightingMakesNoSound) {
    ASSERT_TRUE(Start(16));
    WorldObject gateObject;
    gateObject.position[2] = 100.0f;
    JumpGate gate;
    gate.owner = &gateObject;
    JumpGates.push_back(&gate);
    InitRadar();
    TheGameClock.frameCount = 1;
    Draw();
    // The gate still counts as seen, so it will not sound on a later frame either.
    EXPECT_EQ(gate.radarSeen, 1);
    EXPECT_TRUE(sounds_.ids.empty());
    // Out of range: neither drawn nor seen.
    gateObject.position[2] = 900.0f;
    // Set back to 0, so that the check after the draw shows that 900 is beyond the range of 800.
    gate.radarSeen = 0;
    TheGameClock.frameCount = 50;
    Draw();
    EXPECT_EQ(gate.radarSeen, 0);
}

TEST_F(RadarDrawing, TheCurrentNavPointIsMarkedAndNoneWithoutOne) {
    ASSERT_TRUE(Start(16));
    InitRadar();
    WorldObject nav;
    nav.label[0] = 'C';
    nav.position[0] = -150.0f;
    nav.position[2] = 150.0f;
    TheNavPoints.Store(&nav);
    int32_t sx, sy;
    Screen(-150.0f, 150.0f, &sx, &sy);
    Clear();
    Draw();  // none current
    EXPECT_FALSE(Marked(sx, sy));
    TheNavPoints.SelectFirst();
    // Being stored does not make a nav point current. "C" takes the third place, index 2, and is
    // the first one found since nothing else is stored.
    ASSERT_EQ(TheNavPoints.current, 2);
    Clear();
    Draw();
    EXPECT_TRUE(Marked(sx, sy));
}

TEST_F(RadarDrawing, TheMapTurnsUnderTheFaceAndStaysInsideIt) {
    ASSERT_TRUE(Start(16));
    // A mountain ahead of the fortress (+z) shows above the radar's centre.
    MountainShapeList.push_back(SquareMountain(-100.0f, 200.0f, 100.0f, 300.0f));
    InitRadar();
    ASSERT_NE(RadarSheet, nullptr);
    // The round face is put down by the HUD, not by DrawRadar, so the pixels counted below come
    // from the radar's own drawing. The mountain's near edge, 200 units ahead, lies about a
    // quarter of halfWidth above the centre.
    Clear();
    Draw();
    const RadarDisplay& r = *TheRadarDisplay;
    const GuiSprite& face = CurrentGuiSprites.main[kRadarFaceSprite];
    const int32_t cx = face.x + r.halfWidth, cy = face.y + r.halfHeight;
    int32_t ahead = 0, behind = 0, outside = 0;
    for (int32_t y = face.y; y < face.y + face.height; ++y)
        for (int32_t x = face.x; x < face.x + face.width; ++x) {
            if (Pixel(x, y) == 0) continue;
            // InsideRadar takes coordinates from the face's corner, not from the screen's.
            if (!r.InsideRadar(x - face.x, y - face.y)) ++outside;
            (y < cy ? ahead : behind) += 1;
        }
    EXPECT_GT(ahead, 0);
    EXPECT_EQ(behind, 0);
    EXPECT_EQ(outside, 0);
    // Turned half round, the mountain is behind.
    view_.cameraAngles[1] = kPi;
    Clear();
    Draw();
    // The counters are used again and must start from 0, or the first picture's pixels would be
    // counted as ahead.
    ahead = behind = 0;
    for (int32_t y = face.y; y < face.y + face.height; ++y)
        for (int32_t x = face.x; x < face.x + face.width; ++x)
            if (Pixel(x, y) != 0) (y < cy ? ahead : behind) += 1;
    EXPECT_EQ(ahead, 0);
    EXPECT_GT(behind, 0);
    (void)cx;
}

}  // namespace
}  // namespace velmora
