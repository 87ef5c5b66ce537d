// Puts every outside fact the screen manager reads back to a quiet start,
// and restores it afterwards: no builder, no open panels, selection mode,
// view mode 0 at step 0, a 640 layout, no display (no player view, so
// command mode 0).
#pragma once

#include "game/app_state.h"
#include "editor/world_editor_state.h"
#include "frontend/builder_screen_mode.h"
#include "fort/fort_builder.h"
#include "frontend/front_end_cursor_state.h"
#include "frontend/mission_map_state.h"
#include "game/camera_requests.h"
#include "game/fort_parking.h"
#include "game/game_clock.h"
#include "game/player_view.h"
#include "gameui/gui_layout.h"
#include "gameui/hud/game_screen_gui.h"
#include "gameui/view_size_state.h"
#include "gameui/viewport/viewport_3d.h"
#include "gameui/draw2d/clip_rect.h"
#include "gameui/tree/menu_tree_views.h"
#include "gui/gui_screens.h"
#include "render/framework/display_flags.h"
#include "render/framework/scene_values.h"
#include "world/ground_projection.h"

namespace velmora::test {

inline void ResetHudWorld() {
    BuilderFlag = 0;
    BuilderTestDrive = 0;
    BuilderFramedView = 0;
    TheFortBuilder = nullptr;
    WorldEditorActive = 0;
    MissionMapPanelOpen = 0;
    FrontEndCursorSetActive = 0;
    TheGridDevice = nullptr;
    GridDeviceShownInGame = 0;
    TheRenderTarget = RenderTargetState{};
    ParkedFort = ParkedFortRecord{};
    TheViewSizeState = ViewSizeState{};
    CurrentPlayerView = nullptr;
    TheMenuTreeViews = MenuTreeViewState{};
    SeparateRenderTarget = 0;
    InGameDrawFlagA = 0;
    TheGameClock.frameCount = 1;
    TheGameScreenGui = nullptr;
    // The 3D view as before any game placed it: the pointer's rectangle and
    // the scene's size the whole 640 x 480 screen, no main viewport. A game
    // places its own at its start; a test that placed one (a framed view
    // inside the interface's margins) leaves none behind for the next.
    TheView3DRect = View3DRect{};
    ViewRect = ViewRectangle{};
    ViewClip = ClipRect{};
    ViewDestRect = ClipRect{};
    ViewAvailableArea = ClipRect{};
    MainViewportData = D3dViewport2Data{};
    FullViewportData = D3dViewport2Data{};
    SceneViewWidth = 640;
    SceneViewHeight = 480;
    SetGroundProjection(GroundViewport{0, 0, 640, 480});
}

}  // namespace velmora::test
