// Model files: the input's first byte chooses what the rest is and how it
// is read; the rest is then loaded through the model reader on a headless
// display.
//   byte % 3 == 0: a source ".unt" (converted on the way);
//   byte % 3 == 1: a converted ".geo" whose materials are the ready cube's;
//   byte % 3 == 2: the ".mat" of the cube's material under its converted form.
//   (byte / 3) % 6 picks the model kind (GF, MF, TF, BF, CF, UF).
//   (byte / 18) % 2: 16-bit textures on the hardware-like device, or 8-bit
//   textures (their frames read as palette indices) on the 8-bit software
//   device.
//   (byte / 36) % 2, for roles 1 and 2: the cube's source ".unt" lies beside
//   the converted form. A converted form that does not read is then
//   converted again from it: the read must give a model, and the converted
//   files it leaves must give one on their own (the source taken away).
// Every list the loader fills is emptied after each input.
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
#include "render/material/material_record.h"
#include "render/model/model_list.h"
#include "render/model/model_records.h"
#include "render/model/model_texture.h"
#include "render/model/read_model_file.h"
#include "scene/render_scene.h"
#include "render/texture/texture_load_flags.h"
#include "render/texture/texture_record.h"
#include "support/headless_viewport.h"
#include "support/model_file_writer.h"

namespace {

using namespace velmora;


void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (size) out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    out.close();
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::abort();
    }
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    WriteFile(path, bytes.data(), bytes.size());
}

// The scratch folder with its file layer and the headless display, made
// once for the whole run.
struct Scene {
    std::string root;
    HeadlessWindowSystem windows;
    ManualClock clock;
    WindowHandle window = 0;
    int current = -1;

    Scene() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmora-fuzz-model-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back(0);
        if (!::mkdtemp(buffer.data())) std::abort();
        root = buffer.data();
        if (!FileSystem::Create(root)) std::abort();
        SetClock(&clock);
        SetWindowSystem(&windows);
        window = windows.CreateMainWindow("Velmora", 640, 480, true, nullptr);
    }
    // The display of the input's texture depth, opened anew when it changes.
    void Use(int sixteen) {
        if (current == sixteen) return;
        if (current != -1) D3DAppCleanup();
        // The framework checks the texture depth against the mode.
        Use16BitTextures = uint8_t(sixteen);
        D3DAppInfo* info = nullptr;
        if (!test::OpenHeadlessDisplay(window, sixteen ? 2 : 0, sixteen ? 16 : 8, test::CreateHeadlessViewport,
                                       &info))
            std::abort();
        current = sixteen;
    }
    ~Scene() {
        D3DAppCleanup();
        FileSystem::Destroy();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    std::string Path(const std::string& relative) const { return root + "/models/units/" + relative; }
};

void EmptyLists() {
    while (GlobalModelList.first) {
        Model* model = GlobalModelList.first->model;
        GlobalModelList.PopFront();
        DestroyModel(model);
    }
    FreeMaterialList(&MaterialList);
    FreeTextureList(&TextureList);
    TextureLoadFailedThisGame = 0;
    TextureLoadFailedEver = 0;
}

// A model the reader hands out is complete: every slot it claims holds
// records with a valid buffer.
void CheckComplete(const Model* model) {
    if (!model) return;
    for (uint32_t slot = 0; slot < model->SlotCount(); ++slot) {
        for (uint32_t r = 0; r < model->recordCounts[slot]; ++r) {
            if (!model->recordLists[slot][r].handle.Get()) __builtin_trap();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Scene scene;
    if (size == 0) return 0;
    static const ModelKind kinds[] = {kModelKindGF, kModelKindMF, kModelKindTF,
                                      kModelKindBF, kModelKindCF, kModelKindUF};
    const int role = data[0] % 3;
    const ModelKind kind = kinds[(data[0] / 3) % 6];
    scene.Use(data[0] / 18 % 2 == 0);
    const ModelDesc cube = CubeModel();
    std::vector<uint8_t> bytes;
    std::error_code ec;
    std::filesystem::remove_all(scene.root + "/models", ec);
    if (role == 0) {
        WriteFile(scene.Path("fuzz.unt"), data + 1, size - 1);
    } else if (role == 1) {
        WriteFile(scene.Path("fuzz.geo"), data + 1, size - 1);
        if (!WriteMat(cube.materials[0], &bytes)) std::abort();
        WriteFile(scene.Path(cube.materials[0].name + ".mat"), bytes);
    } else {
        if (!WriteGeo(cube, &bytes)) std::abort();
        WriteFile(scene.Path("fuzz.geo"), bytes);
        WriteFile(scene.Path(cube.materials[0].name + ".mat"), data + 1, size - 1);
    }
    const bool withSource = role != 0 && data[0] / 36 % 2 == 1;
    if (withSource) {
        if (!WriteUnt(cube, &bytes)) std::abort();
        WriteFile(scene.Path("fuzz.unt"), bytes);
    }
    Model* model = ReadModelFile("fuzz.unt", kind, KindOptions(kind));
    CheckComplete(model);
    EmptyLists();
    if (withSource) {
        if (!model) __builtin_trap();
        std::filesystem::remove(scene.Path("fuzz.unt"), ec);
        Model* back = ReadModelFile("fuzz.unt", kind, KindOptions(kind));
        if (!back) __builtin_trap();
        CheckComplete(back);
        EmptyLists();
    }
    return 0;
}
