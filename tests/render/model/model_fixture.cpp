/*
 * Gives each model test its own clock, window, temporary file layer and report capture, and offers
 * helpers that write model files, load them and read back the resulting execute buffers. SetUp
 * makes the window but no display, so a test that needs a device calls CreateDisplay before Load,
 * which also fills info_. Loaded models, materials and textures collect in global lists, which
 * FreeAll empties in the middle of a test or at its end.
 */
#include "model_fixture.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "host/d3d/execute_buffer.h"
#include "platform/file/file_system.h"
#include "render/framework/display_flags.h"
#include "render/material/ground_materials.h"
#include "render/material/material_record.h"
#include "render/model/model_list.h"
#include "render/model/model_texture.h"
#include "render/model/read_model_file.h"
#include "scene/render_scene.h"
#include "render/texture/texture_load_flags.h"
#include "render/texture/texture_record.h"
#include "support/execute_stream_decoder.h"
#include "support/headless_viewport.h"

namespace velmora {

void ModelTest::SetUp() {
    CaptureReports();
    SetClock(&clock_);
    SetWindowSystem(&windows_);
    window_ = windows_.CreateMainWindow("Velmora", 640, 480, true, nullptr);
    ASSERT_NE(FileSystem::Create(dir_.Path()), nullptr);
    Use16BitTextures = 0;
    GouraudShading = 1;
    TextureLoadFailedThisGame = 0;
    TextureLoadFailedEver = 0;
    GroundColour = 0;
}

// The lists are emptied first because model parts keep a device pointer and matrix handles, which
// must be given back while the device still exists. The window system and clock are unhooked after
// the display is gone.
void ModelTest::TearDown() {
    FreeAll();
    D3DAppCleanup();
    FileSystem::Destroy();
    SetWindowSystem(nullptr);
    SetClock(nullptr);
    StopCapturingReports();
    Use16BitTextures = 0;
    TextureLoadFailedThisGame = 0;
    TextureLoadFailedEver = 0;
}

void ModelTest::FreeAll() {
    GlobalModelList.ResetCursor();
    while (GlobalModelList.first) {
        // The model pointer is taken before PopFront, since afterwards the first node is a
        // different one or null.
        Model* model = GlobalModelList.first->model;
        GlobalModelList.PopFront();
        DestroyModel(model);
    }
    // Material records point at texture records, so they go before the textures they use.
    FreeMaterialList(&MaterialList);
    FreeTextureList(&TextureList);
}

void ModelTest::CreateDisplay(bool hardware16, int softwareBits) {
    DisplayModeRequest request;
    request.driverKind = hardware16 ? 2 : 0;
    request.width = 640;
    request.height = 480;
    // softwareBits counts only for the software device; the hardware request is 16-bit whatever is
    // passed.
    request.bitsPerPixel = hardware16 ? 16 : softwareBits;
    request.fullScreen = 1;
    ASSERT_EQ(D3DAppCreateDirectDraw(&request.driverKind), 1);
    ASSERT_EQ(D3DAppCreate(request, window_, test::CreateAspectViewport, nullptr, test::DestroyHeadlessViewport,
                           nullptr, &info_),
              1);
    // Stops the test if the display came up on the other kind of device, as the expected streams
    // differ between them.
    ASSERT_EQ(info_->driver.hardware, hardware16 ? 1 : 0);
    Use16BitTextures = request.bitsPerPixel == 16 ? 1 : 0;
}

std::vector<std::string> ModelTest::FilesIn(const std::string& relative, bool onlyTemporaries) const {
    std::vector<std::string> names;
    // With an error_code the iterator does not throw on a folder it cannot open, and the result is
    // an empty list.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dir_ / relative, error)) {
        const std::string name = entry.path().filename().string();
        // The length check comes first because size() - 4 would wrap round for a shorter name.
        if (!onlyTemporaries || (name.size() >= 4 && name.compare(name.size() - 4, 4, ".tmp") == 0))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void ModelTest::WriteFile(const std::string& relative, const std::vector<uint8_t>& bytes) {
    dir_.Write(relative, bytes);
}

void ModelTest::WriteUnt(const std::string& name, const ModelDesc& model) {
    std::vector<uint8_t> bytes;
    // The qualifier is needed: inside the class, plain WriteUnt finds the member, which takes
    // other arguments.
    ASSERT_TRUE(velmora::WriteUnt(model, &bytes));
    WriteFile("models/units/" + name + ".unt", bytes);
}

void ModelTest::WriteConverted(const std::string& name, const ModelDesc& model) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteGeo(model, &bytes));
    WriteFile("models/units/" + name + ".geo", bytes);
    for (const ModelMaterialDesc& material : model.materials) {
        ASSERT_TRUE(WriteMat(material, &bytes));
        WriteFile("models/units/" + material.name + ".mat", bytes);
    }
}

std::vector<uint8_t> ModelTest::ReadFile(const std::string& relative) const {
    const std::string text = dir_.Read(relative);
    return std::vector<uint8_t>(text.begin(), text.end());
}

Model* ModelTest::Load(const std::string& name, ModelKind kind) {
    Model* model = ReadModelFile((name + ".unt").c_str(), kind, KindOptions(kind));
    // Every file the reader opened is closed again, whatever happened.
    EXPECT_EQ(GameFileSystem()->OpenFileCount(), 0u);
    return model;
}

const uint8_t* ModelTest::BufferBytes(const BufferRecord& record) {
    HostExecuteBuffer* buffer = record.handle.Get();
    return buffer ? buffer->Bytes() : nullptr;
}

uint32_t ModelTest::BufferSize(const BufferRecord& record) {
    HostExecuteBuffer* buffer = record.handle.Get();
    return buffer ? buffer->Size() : 0;
}

std::vector<std::string> ModelTest::Decode(const BufferRecord& record) {
    HostExecuteBuffer* buffer = record.handle.Get();
    // A missing buffer becomes one readable line, so a comparison fails with text instead of a
    // null access.
    if (!buffer) return {"NO BUFFER"};
    const ExecuteData& data = buffer->Data();
    return DecodeExecuteStream(buffer->Bytes(), data.instructionOffset, data.instructionLength);
}

}  // namespace velmora
