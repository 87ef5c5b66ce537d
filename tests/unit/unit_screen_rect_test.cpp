// A unit's rectangle on the screen: reach from the followed fortress, the
// box over its body hexes, and the debug display with its two lock
// reports.
#include "unit/unit_screen_rect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fort/fort.h"
#include "game/player_view.h"
#include "gameui/draw2d/draw_locks.h"
#include "gameui/draw2d/draw_primitives.h"
#include "gameui/draw2d/gui_colours.h"
#include "gameui/view_size_state.h"
#include "host/system/message_box.h"
#include "platform/trig/vector_math.h"
#include "render/math/projection_values.h"
#include "render/math/view_matrices.h"
#include "support/view_camera.h"
#include "unit/cell_list.h"
#include "unit/fort_unit.h"

namespace velmora {
namespace {

// The lock routine of the debug display's tests: fails the first `fails`
// locks (the back buffer first), then gives out one 8-bit picture.
int g_locks = 0;
int g_fails = 0;
std::vector<uint8_t> g_picture;
HRESULT FakeLock(Surface*, SurfaceDesc* desc) {
    if (g_locks++ < g_fails) return DDERR_SURFACELOST;
    desc->surface = g_picture.data();
    desc->width = 640;
    desc->height = 480;
    desc->pitch = 640;
    return DD_OK;
}

// The camera 100 units behind the origin along +z (640 x 480 view), a
// followed fortress at the origin and a unit on its core hex.
class UnitScreenRectTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedView_ = CurrentPlayerView;
        savedFar_ = ProjectionFar;
        camera_.Place();
        ProjectionFar = 300.0f;
        view_.followed = &home_;
        CurrentPlayerView = &view_;
        unit_.fort = unit_.owner = &home_;
        unit_.at = kCoreHex;
        const HexCentre c = HexCellCentre(kCoreHex);
        unit_.cellPosition[0] = c.x;
        unit_.cellPosition[2] = c.z;
        // The core hex lies at x 1.255 z 0 of the grid: the fortress is
        // moved so that it sits on the world's origin.
        Place(&home_, -c.x, -c.z);
    }
    void TearDown() override {
        SetGuiSurfaceLockRoutine(nullptr);
        SetHeadlessMessageBoxAnswerer(nullptr);
        UnitScreenRectDebug = 0;
        camera_.Restore();
        CurrentPlayerView = savedView_;
        ProjectionFar = savedFar_;
    }
    static void Place(Fort* fort, float x, float z) {
        fort->x = x;
        fort->z = z;
        fort->transform = kIdentityMatrix4;
        fort->transform.m[12] = x;
        fort->transform.m[14] = z;
    }
    FortList active_, free_;
    Fort home_{&active_, &free_};
    Fort other_{&active_, &free_};
    FortUnit unit_;
    PlayerView view_;
    PlayerView* savedView_ = nullptr;
    test::CameraBehindOrigin camera_;
    float savedFar_ = 0.0f;
};

TEST_F(UnitScreenRectTest, TheBoxOverItsBodyHexesIsCentredOnTheUnit) {
    int32_t rect[4] = {}, size = 0;
    ASSERT_EQ(unit_.UpdateScreenRect(rect, &size), 1);
    // One hex: +-1.449 (the hex radius) around the origin, 2.9 high, seen
    // from 98.55 at the nearest: about 9 pixels either side, 14 high.
    EXPECT_EQ(rect[0] + rect[2], 640);
    EXPECT_NEAR(rect[2] - rect[0], 19, 1);
    // The base lies on the middle row, the top about 14 rows off it.
    EXPECT_TRUE(rect[1] == 240 || rect[3] == 240) << rect[1] << " " << rect[3];
    EXPECT_NEAR(rect[3] - rect[1], 14, 1);
    EXPECT_EQ(size, rect[3] - rect[1]);

    // A body of three hexes in a row is three times as wide.
    const uint32_t xs[3] = {15, 16, 17}, ys[3] = {16, 16, 16};
    unit_.body = CellList::Create(xs, ys, 3);
    int32_t wide[4] = {};
    ASSERT_EQ(unit_.UpdateScreenRect(wide, &size), 1);
    EXPECT_GT(wide[2] - wide[0], 2 * (rect[2] - rect[0]));
    EXPECT_EQ(wide[0] + wide[2], 640);
}

TEST_F(UnitScreenRectTest, OnlyUnitsOnTheFollowedFortressOrWithinTheViewDistance) {
    unit_.fort = &other_;
    struct Case {
        const char* what;
        float x;
        int32_t expected;
    } cases[] = {
        {"within the view distance", 200.0f, 1},
        {"just beyond it", 301.0f, 0},
    };
    for (const Case& c : cases) {
        Place(&home_, c.x, 0.0f);
        Place(&other_, -HexCellCentre(kCoreHex).x, 0.0f);
        int32_t rect[4] = {}, size = 0;
        EXPECT_EQ(unit_.UpdateScreenRect(rect, &size), c.expected) << c.what;
    }
    view_.followed = nullptr;
    int32_t rect[4] = {}, size = 0;
    EXPECT_EQ(unit_.UpdateScreenRect(rect, &size), 0) << "no followed fortress";
    unit_.fort = nullptr;
    EXPECT_EQ(unit_.UpdateScreenRect(rect, &size), 0) << "a unit on no fortress";
}

TEST_F(UnitScreenRectTest, DebugDisplayPlotsItsPointsOrReportsTheFailedLock) {
    std::vector<std::string> reports;
    SetHeadlessMessageBoxAnswerer([&](const char* text, const char*, uint32_t) {
        reports.push_back(text);
        return 0;
    });
    SetGuiSurfaceLockRoutine(FakeLock);
    UnitScreenRectDebug = 1;
    struct Case {
        int fails;
        const char* report;
    } cases[] = {
        {1, "Lock back buffer failed.\n"},
        {2, "Lock z buffer failed.\n"},
    };
    for (const Case& c : cases) {
        reports.clear();
        g_locks = 0;
        g_fails = c.fails == 1 ? 1 : 0;
        // The second case fails the depth buffer only.
        if (c.fails == 2) {
            SetGuiSurfaceLockRoutine([](Surface* s, SurfaceDesc* d) -> HRESULT {
                return g_locks++ == 0 ? FakeLock(s, d) : DDERR_SURFACELOST;
            });
        }
        int32_t rect[4] = {7, 7, 7, 7}, size = 9;
        EXPECT_EQ(unit_.UpdateScreenRect(rect, &size), 0) << c.report;
        ASSERT_EQ(reports.size(), 1u) << c.report;
        EXPECT_EQ(reports[0].rfind(c.report, 0), 0u) << reports[0];
        EXPECT_EQ(rect[0], 7) << "no rectangle after a failed lock";
        EXPECT_EQ(size, 9);
    }

    // Both locks hold: the points go into the picture in three colours.
    SetGuiSurfaceLockRoutine(FakeLock);
    g_locks = 0;
    g_fails = 0;
    g_picture.assign(640 * 480, 0);
    const uint8_t saved[3] = {GuiColours[0], GuiColours[1], GuiColours[2]};
    GuiColours[0] = 10, GuiColours[1] = 20, GuiColours[2] = 30;
    const DrawPrimitiveSet savedTable = DrawPrimitiveTable;
    SelectDrawPrimitives(8);
    reports.clear();
    int32_t rect[4] = {}, size = 0;
    EXPECT_EQ(unit_.UpdateScreenRect(rect, &size), 1);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(g_locks, 2);
    EXPECT_EQ(g_picture[240 * 640 + 320], 10) << "the unit's position";
    int lower = 0, upper = 0;
    for (uint8_t p : g_picture) lower += p == 20, upper += p == 30;
    EXPECT_GT(lower, 0);
    EXPECT_GT(upper, 0);
    DrawPrimitiveTable = savedTable;
    for (int i = 0; i < 3; ++i) GuiColours[i] = saved[i];
}

}  // namespace
}  // namespace velmora
