// Texture image files: the input's first byte chooses the file's extension
// and the colour mode; the rest is the image file, loaded through the
// texture loader on a headless display.
//   byte % 3: ".gif", ".lbm" or ".flc";
//   (byte / 3) % 2: 16-bit textures on the hardware-like device, or 8-bit
//   textures on the 8-bit software device;
//   (byte / 6) % 2: colour-keyed.
// A loaded texture has every frame made; everything is released after
// each input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/system/host_window.h"
#include "platform/base/clock.h"
#include "platform/file/file_system.h"
#include "render/framework/d3d_app.h"
#include "scene/render_scene.h"
#include "render/texture/texture_loader.h"
#include "render/texture/texture_record.h"

namespace {

using namespace velmora;

// The scratch folder with its file layer and the two headless displays,
// switched between inputs.
struct Scene {
    std::string root;
    HeadlessWindowSystem windows;
    ManualClock clock;
    WindowHandle window = 0;
    int current = -1;

    Scene() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmora-fuzz-texture-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back(0);
        if (!::mkdtemp(buffer.data())) std::abort();
        root = buffer.data();
        if (!FileSystem::Create(root)) std::abort();
        SetClock(&clock);
        SetWindowSystem(&windows);
        window = windows.CreateMainWindow("Velmora", 640, 480, true, nullptr);
    }
    ~Scene() {
        D3DAppCleanup();
        FileSystem::Destroy();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    void Use(int sixteen) {
        if (current == sixteen) return;
        if (current != -1) D3DAppCleanup();
        DisplayModeRequest request;
        request.driverKind = sixteen ? 2 : 0;
        request.width = 640;
        request.height = 480;
        request.bitsPerPixel = sixteen ? 16 : 8;
        request.fullScreen = 1;
        D3DAppInfo* info = nullptr;
        // The framework checks the texture depth against the mode.
        Use16BitTextures = uint8_t(sixteen);
        if (!D3DAppCreateDirectDraw(&request.driverKind) ||
            !D3DAppCreate(request, window, nullptr, nullptr, nullptr, nullptr, &info)) {
            std::fprintf(stderr, "no display: %s\n", D3DAppLastErrorString());
            std::abort();
        }
        current = sixteen;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Scene scene;
    if (size == 0) return 0;
    static const char* const kExtensions[] = {".gif", ".lbm", ".flc"};
    const std::string name = std::string("fuzz") + kExtensions[data[0] % 3];
    scene.Use((data[0] / 3) % 2);
    const int32_t keyed = (data[0] / 6) % 2;
    const std::string path = scene.root + "/textures/" + name;
    std::filesystem::create_directories(scene.root + "/textures");
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));
        if (!out) std::abort();
    }
    TextureRecord* texture = LoadTexture(name.c_str(), keyed);
    if (texture) {
        if (texture->frameCount < 1 || !texture->frames) __builtin_trap();
        for (int32_t i = 0; i < texture->frameCount; ++i)
            if (!texture->frames[i].surface || !texture->frames[i].texture || !texture->frames[i].handle)
                __builtin_trap();
        DestroyTextureRecord(texture);
    }
    return 0;
}
