// The display the interface benchmarks draw on: a headless window of
// width x height, the interface art sheets written into `folder` with the
// file layer rooted there, a 16-bit display with the headless viewports,
// the layout for the width chosen and the art loaded with its sprites.
//
// Header only: each benchmark is a program of its own file.
#pragma once

#include <string>

#include "gameui/art/gui_art.h"
#include "gameui/draw2d/draw_locks.h"
#include "gameui/gui_layout.h"
#include "gameui/hud/game_screen_gui.h"
#include "host/system/host_window.h"
#include "platform/file/file_system.h"
#include "render/framework/d3d_app.h"
#include "support/gui_sheet_writer.h"
#include "support/headless_viewport.h"

namespace velmora::bench {

// False when a step fails (the benchmark then skips); *info is the display.
inline bool OpenGuiBenchDisplay(HeadlessWindowSystem& windows, const std::string& folder, int width, int height,
                                bool fullScreen, D3DAppInfo** info) {
    const WindowHandle window = windows.CreateMainWindow("Velmora", width, height, fullScreen, nullptr);
    if (!test::WriteGuiArtSheets(folder, false) || !FileSystem::Create(folder)) return false;
    DisplayModeRequest request;
    request.width = width;
    request.height = height;
    request.bitsPerPixel = 16;
    request.fullScreen = fullScreen ? 1 : 0;
    if (!D3DAppCreateDirectDraw(&request.driverKind)) return false;
    if (!D3DAppCreate(request, window, test::CreateHeadlessViewport, nullptr, test::DestroyHeadlessViewport,
                      nullptr, info))
        return false;
    SelectGuiLayout(width);
    if (LoadGuiArt() != 1) return false;
    InitGuiSprites();
    return true;
}

// One whole interface frame of the screen manager: the view size checked,
// the panels updated and drawn, the changed rectangles flushed.
inline void DrawGuiBenchFrame(GameScreenGui& gui) {
    gui.CheckViewSize();
    UpdateGameScreenGui();
    DrawGameScreenGuiLocked();
    gui.FlushDirtyRects();
    gui.EndFrame();
}

}  // namespace velmora::bench
