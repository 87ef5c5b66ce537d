// The overlay passes on a headless 640 x 480 display: queued world lines
// through the software path (projected, depth-tested into the render
// target) and through the line batch drawn by the 3D device, the ring of
// the followed fortress, the drag rectangle on the back buffer and the hex
// quads.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>
#include <utility>

#include "fort/fort.h"
#include "fort/fort_flags.h"
#include "fort/hex_geometry.h"
#include "game/player_view.h"
#include "game/unit_data.h"
#include "game/unit_type.h"
#include "gameui/view_input.h"
#include "platform/input/game_keys.h"
#include "gameui/art/gui_art.h"
#include "gameui/draw2d/clip_rect.h"
#include "gameui/draw2d/draw_locks.h"
#include "gameui/draw2d/draw_target.h"
#include "gameui/draw2d/gui_colours.h"
#include "gameui/gui_display.h"
#include "game/game_clock.h"
#include "gameui/hud/game_screen_gui.h"
#include "gameui/hud/hud_state.h"
#include "gameui/text/bitmap_font.h"
#include "script/script_vm.h"
#include "gameui/overlay/hex_quads.h"
#include "gameui/overlay/overlay_line_batch.h"
#include "gameui/overlay/overlay_lines.h"
#include "gameui/overlay/polar_line.h"
#include "gameui/overlay/world_overlays.h"
#include "gameui/screen_interface.h"
#include "gameui/viewport/viewport_3d.h"
#include "host/d3d/d3d_constants.h"
#include "host/d3d/d3d_device.h"
#include "host/d3d/host_viewport.h"
#include "host/display/surface.h"
#include "render/math/matrix4.h"
#include "render/math/view_matrices.h"
#include "support/fort/fort_game_fixture.h"
#include "support/surface_picture.h"
#include "support/text_contrast.h"

namespace velmora {
namespace {

using PixelSet = std::set<std::pair<int32_t, int32_t>>;

class OverlayDisplay : public test::GuiDisplayTest {
protected:
    void SetUp() override {
        GuiDisplayTest::SetUp();
        test::ResetHudWorld();
        SelectGuiLayout(640);
        ASSERT_TRUE(WriteSheets());
        QueuedOverlayLines.count = 0;
        TheViewInput = ViewInputState{};
        savedView_ = ViewMatrix;
        savedProjection_ = ProjectionMatrix;
        // Camera at the origin looking along +z; w = z, x and y in [-1, 1]
        // at z = 1 cover the view; depth 0.5 everywhere.
        ViewMatrix = kIdentityMatrix4;
        ProjectionMatrix = kIdentityMatrix4;
        ProjectionMatrix.m[10] = 0.0f;
        ProjectionMatrix.m[14] = 0.5f;
        ProjectionMatrix.m[11] = 1.0f;
        ProjectionMatrix.m[15] = 0.0f;
    }
    void TearDown() override {
        ViewMatrix = savedView_;
        ProjectionMatrix = savedProjection_;
        SelectDrawPolarLine(0);
        ReleaseOverlayLineBatch();
        QueuedOverlayLines.count = 0;
        TheViewInput = ViewInputState{};
        test::ResetHudWorld();
        GuiDisplayTest::TearDown();
    }
    void Start(int bits) {
        ASSERT_TRUE(CreateDisplay(640, 480, bits));
        ASSERT_EQ(LoadGuiArt(), 1);
        InitGuiSprites();
        ResizeViewport3D(0, 1);
        // The main viewport's clip volume: x and y in [-1, 1].
        D3dViewport2Data data = MainViewportData;
        info_->viewport->SetViewport2(&data);
        info_->device->SetCurrentViewport(info_->viewport);
    }
    void Fill(Surface* s, uint32_t colour) {
        BltFx fx;
        fx.fillColor = colour;
        s->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
    }
    void ClearDepth() {
        BltFx fx;
        fx.fillDepth = 0xFFFF;
        info_->zBuffer->Blt(nullptr, nullptr, nullptr, DDBLT_DEPTHFILL | DDBLT_WAIT, &fx);
    }
    PixelSet Drawn(Surface* s) {
        PixelSet out;
        SurfaceView v;
        if (Failed(s->LockView(&v))) return out;
        for (int32_t y = 0; y < v.height; ++y)
            for (int32_t x = 0; x < v.width; ++x)
                if ((v.format.bitCount == 8 ? v.Row(y)[x] : v.Row16(y)[x]) != 0) out.insert({x, y});
        s->Unlock();
        return out;
    }
    std::map<std::pair<int32_t, int32_t>, uint16_t> Colours(Surface* s) {
        std::map<std::pair<int32_t, int32_t>, uint16_t> out;
        SurfaceView v;
        if (Failed(s->LockView(&v))) return out;
        for (int32_t y = 0; y < v.height; ++y)
            for (int32_t x = 0; x < v.width; ++x)
                if (v.Row16(y)[x] != 0) out[{x, y}] = v.Row16(y)[x];
        s->Unlock();
        return out;
    }
    Matrix4 savedView_, savedProjection_;
};

TEST_F(OverlayDisplay, QueuedLinesAreProjectedAndDrawnThenTheListIsEmptied) {
    Start(16);
    Fill(info_->renderTarget, 0);
    ClearDepth();
    const float a[3] = {-0.5f, 0.0f, 1.0f}, b[3] = {0.5f, 0.0f, 1.0f};
    ASSERT_EQ(QueueOverlayLine(a, b, GuiColours[5]), 1);
    const float behind[3] = {0.0f, 0.0f, -1.0f};  // behind the eye: not drawn
    ASSERT_EQ(QueueOverlayLine(a, behind, GuiColours[5]), 1);
    DrawWorldOverlays();
    EXPECT_EQ(QueuedOverlayLines.count, 0);
    const PixelSet drawn = Drawn(info_->renderTarget);
    ASSERT_FALSE(drawn.empty());
    for (const auto& [x, y] : drawn) {
        EXPECT_EQ(y, 240);
        EXPECT_GE(x, 160);
        EXPECT_LE(x, 480);
    }
    EXPECT_EQ(drawn.size(), 321u);
}

TEST_F(OverlayDisplay, TheLineBatchPutsTheSameLineOnTheSameRow) {
    Start(16);
    InGameDrawFlagA = 1;  // the hardware renderer's path
    SelectDrawPolarLine(1);
    CreateOverlayLineBatch();
    ASSERT_NE(TheOverlayLineBatch, nullptr);
    ASSERT_TRUE(OverlaysUseHardware());
    info_->device->SetTransform(D3DTRANSFORMSTATE_VIEW, reinterpret_cast<const D3dMatrix*>(&ViewMatrix));
    info_->device->SetTransform(D3DTRANSFORMSTATE_PROJECTION, reinterpret_cast<const D3dMatrix*>(&ProjectionMatrix));
    Fill(info_->renderTarget, 0);
    ClearDepth();
    const float a[3] = {-0.5f, 0.0f, 1.0f}, b[3] = {0.5f, 0.0f, 1.0f};
    ASSERT_EQ(QueueOverlayLine(a, b, GuiColours[7]), 1);
    info_->device->BeginScene();
    DrawWorldOverlays();
    info_->device->EndScene();
    EXPECT_EQ(QueuedOverlayLines.count, 0);
    EXPECT_EQ(TheOverlayLineBatch->BatchAt(1).lineCount, 1);
    const PixelSet drawn = Drawn(info_->renderTarget);
    ASSERT_FALSE(drawn.empty());
    int32_t minX = 640, maxX = 0;
    for (const auto& [x, y] : drawn) {
        EXPECT_NEAR(y, 240, 1);
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
    }
    EXPECT_NEAR(minX, 160, 1);
    EXPECT_NEAR(maxX, 480, 1);
    // Z writes and the world transform are given back.
    uint32_t zwrite = 0;
    info_->device->GetRenderState(D3DRENDERSTATE_ZWRITEENABLE, &zwrite);
    EXPECT_EQ(zwrite, 1u);
}

TEST_F(OverlayDisplay, TheDragRectangleIsItsOutlineByHeight) {
    Start(16);
    test::FortGameFixture game;
    PlayerView view;
    CurrentPlayerView = &view;
    struct Case {
        int32_t y1;
        size_t pixels;  // a 10-wide rectangle
    } cases[] = {{100, 10}, {101, 20}, {102, 22}, {104, 26}};
    for (const Case& c : cases) {
        Fill(info_->backBuffer, 0);
        TheViewInput.dragState = kDragRectangle;
        TheViewInput.dragStart[0] = 209;
        TheViewInput.dragStart[1] = c.y1;  // spanned upwards from the mouse
        GameMousePos.x.store(200);
        GameMousePos.y.store(100);
        DrawBackBufferOverlays();
        const PixelSet drawn = Drawn(info_->backBuffer);
        EXPECT_EQ(drawn.size(), c.pixels) << c.y1;
        EXPECT_TRUE(drawn.count({200, 100}));
        EXPECT_TRUE(drawn.count({209, c.y1}));
    }
    // Nothing while not dragging or in a build view.
    Fill(info_->backBuffer, 0);
    view.viewMode = 1;
    DrawBackBufferOverlays();
    view.viewMode = 0;
    TheViewInput.dragState = kDragNone;
    DrawBackBufferOverlays();
    EXPECT_TRUE(Drawn(info_->backBuffer).empty());
}

// The message display: a line the mission machine shows (a script print,
// a chat line, a line of the network game) is drawn in the message font over
// the top left of the view, and no longer once five seconds have passed.
TEST_F(OverlayDisplay, TheMessageDisplayDrawsNewLinesOverTheViewForFiveSeconds) {
    Start(16);
    InitGuiFonts();
    const GameClock savedClock = TheGameClock;
    TheGameClock.freezeCount = 1;  // the interface's time stands at 10 s
    TheGameClock.frozenTime = 10000;
    ScriptVM machine(nullptr);
    MissionMachine = &machine;
    GameScreenGui gui;
    TheGameScreenGui = &gui;
    ShowGameMessage(&machine, "Bob: over the ridge", 4);
    Fill(info_->backBuffer, 0);
    DrawBackBufferOverlays();
    const PixelSet drawn = Drawn(info_->backBuffer);
    const ClipRect view = ViewDestinationRect();
    EXPECT_GT(drawn.size(), 40u);
    for (const auto& [x, y] : drawn) {
        EXPECT_GE(x, view.left);
        EXPECT_LT(x, view.left + 330);
        EXPECT_GE(y, view.top + 20);
        EXPECT_LT(y, view.top + 120);
    }
    // Over the picture of the world every stroke of the words stands in a
    // rim of the interface's ink: each of the eight pixels round it is the
    // words' or the ink's, so the words read on a white sky as on a black
    // one, where their own colour alone does not.
    const uint16_t words = GuiPalette16[InterfaceColour(4)], ink = GuiPalette16[GuiColours[0]];
    ASSERT_NE(words, ink);
    const auto pixels = Colours(info_->backBuffer);
    int strokes = 0, rim = 0;
    for (const auto& [at, colour] : pixels) {
        if (colour == ink) ++rim;
        if (colour != words) continue;
        ++strokes;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const auto next = pixels.find({at.first + dx, at.second + dy});
                ASSERT_NE(next, pixels.end()) << at.first + dx << ", " << at.second + dy;
                EXPECT_TRUE(next->second == words || next->second == ink) << at.first + dx << ", " << at.second + dy;
            }
    }
    EXPECT_GT(strokes, 20);
    EXPECT_GT(rim, strokes);
    // Still shown a moment before its time is over, gone at that time.
    TheGameClock.frozenTime = 14999;
    Fill(info_->backBuffer, 0);
    DrawBackBufferOverlays();
    EXPECT_EQ(Drawn(info_->backBuffer), drawn);
    TheGameClock.frozenTime = 15000;
    Fill(info_->backBuffer, 0);
    DrawBackBufferOverlays();
    EXPECT_TRUE(Drawn(info_->backBuffer).empty());
    EXPECT_EQ(gui.messagePanelShown, 0);
    TheGameScreenGui = nullptr;
    MissionMachine = nullptr;
    TheGameClock = savedClock;
    ReleaseGuiFonts();
}

// A channel of a 16-bit pixel under its mask, widened to 8 bits.
uint8_t Channel(uint16_t pixel, uint32_t mask) {
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const uint32_t top = mask >> shift;
    return uint8_t(((pixel >> shift) & top) * 255 / top);
}

// Over the whitest sky (and the blackest) the letters of every kind of line
// over the view (the network's system and local chat lines, the mission's
// printed lines and goals, each player's chat) stand apart from the sky
// around the line, not only from their one-pixel rim: every pixel within
// two of a letter's ink that is not a letter's stands at 4.5:1 or more
// against it. The letters are where the line drawn over a black sky has
// its own colour; the white sky is as white as the white lines, so on it
// a rim alone leaves the sky two pixels out as light as the letters, and
// they read as outlines ("sone nore").
TEST_F(OverlayDisplay, OverTheWhitestSkyTheLinesLettersStandApartFromTheSkyAroundThem) {
    Start(16);
    InitGuiFonts();
    const GameClock savedClock = TheGameClock;
    TheGameClock.freezeCount = 1;
    TheGameClock.frozenTime = 10000;
    GameScreenGui gui;
    TheGameScreenGui = &gui;
    SurfaceView format;
    ASSERT_FALSE(Failed(info_->backBuffer->LockView(&format)));
    info_->backBuffer->Unlock();
    auto rgb = [&](uint16_t p) {
        return test::Rgb8{Channel(p, format.format.redMask), Channel(p, format.format.greenMask),
                          Channel(p, format.format.blueMask)};
    };
    const uint16_t white = uint16_t(format.format.redMask | format.format.greenMask | format.format.blueMask);
    for (const uint32_t kind : {4u, 5u, 6u, 0u, 1u, 2u, 3u}) {
        ScriptVM machine(nullptr);
        MissionMachine = &machine;
        ShowGameMessage(&machine, "some more, going gently: 1998", kind);
        const uint16_t words = GuiPalette16[kind <= 3 ? PlayerColour(kind) : InterfaceColour(kind)];
        auto drawnOver = [&](uint16_t sky) {
            Fill(info_->backBuffer, sky);
            DrawBackBufferOverlays();
            return test::SurfacePixels16(info_->backBuffer);
        };
        const std::vector<uint16_t> overBlack = drawnOver(0);
        ASSERT_EQ(overBlack.size(), size_t(640 * 480));
        std::vector<bool> letter(overBlack.size());
        int letters = 0;
        for (size_t i = 0; i < overBlack.size(); ++i) letters += (letter[i] = overBlack[i] == words);
        EXPECT_GT(letters, 60) << "colour kind " << kind;
        for (const uint16_t sky : {white, uint16_t(0)}) {
            const std::vector<uint16_t> pixels = sky ? drawnOver(sky) : overBlack;
            double least = 21.0;
            std::string where;
            for (int32_t y = 2; y < 478; ++y)
                for (int32_t x = 2; x < 638; ++x) {
                    if (!letter[size_t(y) * 640 + size_t(x)]) continue;
                    const uint16_t ink = pixels[size_t(y) * 640 + size_t(x)];
                    for (int32_t dy = -2; dy <= 2; ++dy)
                        for (int32_t dx = -2; dx <= 2; ++dx) {
                            const size_t around = size_t(y + dy) * 640 + size_t(x + dx);
                            if (letter[around]) continue;
                            const double ratio = test::ContrastRatio(rgb(ink), rgb(pixels[around]));
                            if (ratio < least) least = ratio, where = std::to_string(x + dx) + "," + std::to_string(y + dy);
                        }
                }
            EXPECT_GE(least, 4.5) << "colour kind " << kind << " on sky " << sky << ": at " << where;
        }
    }
    TheGameScreenGui = nullptr;
    MissionMachine = nullptr;
    TheGameClock = savedClock;
    ReleaseGuiFonts();
}

TEST_F(OverlayDisplay, TheFollowedFortressGetsItsRingInABuildView) {
    Start(8);
    test::FortGameFixture game;
    Fort* fort = game.BringIntoPlay({". #"}, 15, 16);
    ASSERT_NE(fort, nullptr);
    fort->effectiveFlags |= kFortViewInput;
    fort->boundingRadius = 10.0f;
    // The fortress 40 ahead of the camera, seen from above: its frame turned
    // so that its ground plane faces the camera.
    fort->transform = kIdentityMatrix4;
    fort->transform.m[5] = 0.0f;
    fort->transform.m[6] = -1.0f;
    fort->transform.m[9] = 1.0f;
    fort->transform.m[10] = 0.0f;
    fort->transform.m[14] = 40.0f;
    PlayerView view;
    view.followed = fort;
    CurrentPlayerView = &view;
    Fill(info_->renderTarget, 0);
    ClearDepth();
    DrawWorldOverlays();
    EXPECT_TRUE(Drawn(info_->renderTarget).empty());  // view mode 0: no ring
    view.viewMode = 1;
    DrawWorldOverlays();
    const PixelSet drawn = Drawn(info_->renderTarget);
    ASSERT_FALSE(drawn.empty());
    // Radius 10 + one hex corner at distance 40.1 (the ring lies 0.1 below
    // the fortress): about 91 pixels round the centre (320, 240); the
    // arrow's tip at angle pi reaches 1.3 x that on the -x side.
    int32_t minX = 640, maxX = 0;
    for (const auto& [x, y] : drawn) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
    }
    const float r = (10.0f + HexSize / kSqrt3) / 40.1f * 320.0f;
    EXPECT_NEAR(maxX, 320 + r, 3.0f);
    EXPECT_NEAR(minX, 320 - r * 1.3f, 3.0f);
}

TEST_F(OverlayDisplay, HexQuadsAreBuiltAndMarkersDrawThem) {
    Start(16);
    for (int i = 0; i < kHexQuadCount; ++i) EXPECT_NE(HexQuadBuffer(i), nullptr) << i;
    EXPECT_NE(HexQuadMatrixHandle(), 0u);
    float corners[6][2];
    HexQuadCorners(corners);
    EXPECT_FLOAT_EQ(corners[0][0], 0.0f);
    EXPECT_FLOAT_EQ(corners[0][1], HexRadius - 0.3f);
    EXPECT_FLOAT_EQ(corners[4][0], -(HexHalfSize - 0.3f));
    EXPECT_FLOAT_EQ(corners[4][1], -(HexHalfRadius - 0.3f));

    info_->device->SetTransform(D3DTRANSFORMSTATE_PROJECTION, reinterpret_cast<const D3dMatrix*>(&ProjectionMatrix));
    Fill(info_->renderTarget, 0);
    ClearDepth();
    const int32_t before = WorldMarkerDrawCount();
    // A marker 5 ahead, its plane turned to face the camera.
    Matrix4 frame = kIdentityMatrix4;
    frame.m[5] = 0.0f;
    frame.m[6] = -1.0f;
    frame.m[9] = 1.0f;
    frame.m[10] = 0.0f;
    frame.m[14] = 5.0f;
    const float at[3] = {0.0f, 0.0f, 0.0f};
    info_->device->BeginScene();
    DrawWorldMarker(&frame, at, 6, 0.0f);
    DrawWorldMarker(&frame, at, 9, 0.0f);  // no quad of that kind
    info_->device->EndScene();
    EXPECT_EQ(WorldMarkerDrawCount(), before + 2);
    const PixelSet drawn = Drawn(info_->renderTarget);
    ASSERT_FALSE(drawn.empty());
    EXPECT_TRUE(drawn.count({320, 240}));
}

// The hex tools' marker lies on the fortress's deck at the cell under the
// cursor: carried by the fortress's world matrix, not dropped to the ground
// below the fortress's place.
TEST_F(OverlayDisplay, TheHexToolsMarkerLiesOnTheCellUnderTheCursor) {
    Start(16);
    test::FortGameFixture game;
    Fort* fort = game.BringIntoPlay({"o"}, 15, 16);
    ASSERT_NE(fort, nullptr);
    fort->effectiveFlags |= kFortViewInput;
    // Its place is far to the side and high; its matrix puts its deck 5
    // ahead of the camera, facing it.
    fort->x = 300.0f, fort->height = 50.0f, fort->z = 100.0f, fort->heading = 0.0f;
    fort->transform = kIdentityMatrix4;
    fort->transform.m[5] = 0.0f;
    fort->transform.m[6] = -1.0f;
    fort->transform.m[9] = 1.0f;
    fort->transform.m[10] = 0.0f;
    fort->transform.m[14] = 5.0f;
    PlayerView view;
    view.followed = fort;
    view.viewMode = 1;
    CurrentPlayerView = &view;
    TheViewInput.cell = HexPos{16, 16};  // the cell at the deck's origin
    info_->device->SetTransform(D3DTRANSFORMSTATE_PROJECTION, reinterpret_cast<const D3dMatrix*>(&ProjectionMatrix));
    for (const int32_t code : {kContextHexBuild, kContextHexRefused}) {
        Fill(info_->renderTarget, 0);
        ClearDepth();
        info_->device->BeginScene();
        SetCursorForContext(code);
        info_->device->EndScene();
        EXPECT_TRUE(Drawn(info_->renderTarget).count({320, 240})) << code;
    }
    CurrentPlayerView = nullptr;
}

HRESULT FailingLock(Surface*, SurfaceDesc*) { return DDERR_SURFACELOST; }

TEST_F(OverlayDisplay, FailedLocksEndTheProgramForTheViewButOnlySkipTheDrag) {
    Start(16);
    PlayerView view;
    CurrentPlayerView = &view;
    const float a[3] = {-0.5f, 0.0f, 1.0f}, b[3] = {0.5f, 0.0f, 1.0f};
    QueueOverlayLine(a, b, 1);
    SetGuiSurfaceLockRoutine(FailingLock);
    DrawWorldOverlays();
    EXPECT_EQ(test::GuiShutdowns(), 1);
    ASSERT_FALSE(test::GuiReports().empty());
    EXPECT_EQ(test::GuiReports()[0].rfind("Lock back buffer failed.", 0), 0u);
    test::GuiReports().clear();
    TheViewInput.dragState = kDragRectangle;
    GameMousePos.x.store(50);
    GameMousePos.y.store(50);
    DrawBackBufferOverlays();
    EXPECT_EQ(test::GuiShutdowns(), 1);
    EXPECT_TRUE(test::GuiReports().empty());
    SetGuiSurfaceLockRoutine(nullptr);
    QueuedOverlayLines.count = 0;
}

TEST_F(OverlayDisplay, AViewRenderedApartIsCopiedToItsPlaceOnTheBackBuffer) {
    SeparateRenderTarget = 1;
    Start(16);
    ASSERT_NE(info_->renderTarget, info_->backBuffer);
    Fill(info_->renderTarget, 0);
    Fill(info_->backBuffer, 0);
    ClearDepth();
    const float a[3] = {-0.5f, 0.0f, 1.0f}, b[3] = {0.5f, 0.0f, 1.0f};
    QueueOverlayLine(a, b, GuiColours[5]);
    DrawWorldOverlays();
    const PixelSet view = Drawn(info_->renderTarget);
    ASSERT_FALSE(view.empty());
    const ClipRect dest = ViewDestinationRect();
    PixelSet expected;
    for (const auto& [x, y] : view) expected.insert({x + dest.left, y + dest.top});
    EXPECT_EQ(Drawn(info_->backBuffer), expected);
}

TEST_F(OverlayDisplay, APlacementPreviewShowsTheArcAndTheArrowInTheUnitBuildView) {
    Start(16);
    test::FortGameFixture game;
    Fort* fort = game.BringIntoPlay({". #"}, 15, 16);
    ASSERT_NE(fort, nullptr);
    fort->effectiveFlags |= kFortViewInput;
    fort->transform = kIdentityMatrix4;
    fort->transform.m[5] = 0.0f;
    fort->transform.m[6] = -1.0f;
    fort->transform.m[9] = 1.0f;
    fort->transform.m[10] = 0.0f;
    fort->transform.m[14] = 200.0f;  // far: the ring stays small
    UnitType* type = UnitTypeAt(0);
    ASSERT_NE(type, nullptr);
    const UnitType saved = *type;
    type->reachFactorOuter = 30.0f;
    type->arc[0][0] = 0.5f;
    type->reachFactor = 1.0f;
    type->bodyFootprint = 0;
    PlayerView view;
    view.followed = fort;
    view.viewMode = 3;
    view.currentCategory = 0;
    view.selectedTypes[0] = 0;
    CurrentPlayerView = &view;
    TheViewInput.cell = kCoreHex;
    TheViewInput.previewFlag = 1;
    struct Case {
        int32_t state;
        bool preview;
    } cases[] = {{0, false}, {kContextUnitPlaceValid, true}, {kContextUnitPlaceInvalid, true}};
    size_t ringOnly = 0;
    for (const Case& c : cases) {
        TheViewInput.code = c.state;
        Fill(info_->renderTarget, 0);
        ClearDepth();
        DrawWorldOverlays();
        const size_t drawn = Drawn(info_->renderTarget).size();
        if (!c.preview) {
            ringOnly = drawn;
            EXPECT_GT(drawn, 0u);  // the ring of a build view
        } else {
            EXPECT_GT(drawn, ringOnly) << c.state;
        }
    }
    *type = saved;
}

}  // namespace
}  // namespace velmora
