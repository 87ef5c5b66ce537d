/*
 * Opens the display framework on a headless 640 x 480 window so that a test gets device textures,
 * and closes it again. The destructor body runs before windows_ is destroyed, so the global
 * pointer is cleared while its target still exists.
 */
#include "game/texture_display.h"

#include <vector>

#include "render/framework/d3d_app.h"
#include "scene/render_scene.h"
#include "support/fort/fort_texture_files.h"

namespace velmora::test {

TestTextureDisplay::TestTextureDisplay(const std::string& folder) {
    // Without the textures the display is not ready (it would load none).
    if (!WriteFortTextures(folder, SmallFortTextureGif())) return;
    SetWindowSystem(&windows_);
    const WindowHandle window = windows_.CreateMainWindow("Velmora", 640, 480, true, nullptr);
    DisplayModeRequest request;
    request.driverKind = 0;
    request.width = 640;
    request.height = 480;
    request.bitsPerPixel = 16;
    request.fullScreen = 1;
    Use16BitTextures = 1;
    D3DAppInfo* info = nullptr;
    // The second call runs only when the first returned 1.
    ready_ = D3DAppCreateDirectDraw(&request.driverKind) == 1 &&
             D3DAppCreate(request, window, nullptr, nullptr, nullptr, nullptr, &info) == 1;
}

TestTextureDisplay::~TestTextureDisplay() {
    D3DAppCleanup();
    SetWindowSystem(nullptr);
    Use16BitTextures = 0;
}

}  // namespace velmora::test
