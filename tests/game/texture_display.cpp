#include "game/texture_display.h"

#include <fstream>
#include <vector>

#include "render/framework/d3d_app.h"
#include "scene/render_scene.h"
#include "support/gif_writer.h"

namespace velmora::test {

namespace {
// An 8 x 8 two-colour GIF.
std::vector<uint8_t> SmallGif() {
    testing::GifFixture gif;
    gif.screenWidth = gif.screenHeight = 8;
    gif.globalPalette = {40, 40, 40, 200, 200, 200};
    testing::GifImageFixture image;
    image.width = image.height = 8;
    for (int i = 0; i < 64; ++i) image.pixels.push_back(uint8_t(i & 1));
    gif.images.push_back(image);
    return testing::BuildGif(gif);
}
}  // namespace

TestTextureDisplay::TestTextureDisplay(const std::string& folder) {
    const std::vector<uint8_t> gif = SmallGif();
    for (const char* t : {"fltstn1", "fltstn2", "fltstn3", "fltstn4", "fltstng1", "fltstng2", "fltstng3", "fltstng4",
                          "fltstnq", "fltstnc", "fltstnqc"}) {
        std::ofstream out(folder + "/" + t + ".gif", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(gif.data()), std::streamsize(gif.size()));
        if (!out) return;
    }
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
    ready_ = D3DAppCreateDirectDraw(&request.driverKind) == 1 &&
             D3DAppCreate(request, window, nullptr, nullptr, nullptr, nullptr, &info) == 1;
}

TestTextureDisplay::~TestTextureDisplay() {
    D3DAppCleanup();
    SetWindowSystem(nullptr);
    Use16BitTextures = 0;
}

}  // namespace velmora::test
