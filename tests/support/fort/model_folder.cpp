#include "support/fort/model_folder.h"

#include <vector>

#include "host/d3d/d3d_device.h"
#include "host/d3d/direct3d.h"
#include "host/d3d/host_viewport.h"
#include "platform/file/file_system.h"
#include "render/framework/d3d_app.h"
#include "render/material/material_record.h"
#include "render/model/model_list.h"
#include "render/model/model_records.h"
#include "render/model/model_slots.h"
#include "render/scene/render_scene.h"
#include "render/texture/texture_record.h"

namespace velmora::test {

namespace {

int CreateViewport(int width, int height, HostViewport** slot, void*) {
    D3DAppInfo* info = D3DAppGetInfo();
    if (!info || !info->direct3D2 || !info->device) return 0;
    HostViewport* viewport = nullptr;
    if (info->direct3D2->CreateViewport(&viewport) != kD3dOk) return 0;
    info->device->AddViewport(viewport);
    D3dViewport2Data data;
    data.width = uint32_t(width);
    data.height = uint32_t(height);
    data.clipY = float(height) / float(width);
    data.clipHeight = 2.0f * float(height) / float(width);
    viewport->SetViewport2(&data);
    info->device->SetCurrentViewport(viewport);
    *slot = viewport;
    return 1;
}

int DestroyViewport(HostViewport** slot, void*) {
    if (*slot) {
        D3DAppInfo* info = D3DAppGetInfo();
        if (info && info->device) info->device->DeleteViewport(*slot);
        (*slot)->Release();
        *slot = nullptr;
    }
    return 1;
}

}  // namespace

TestModelFolder::TestModelFolder() {
    SetClock(&clock_);
    SetWindowSystem(&windows_);
    const WindowHandle window = windows_.CreateMainWindow("Velmora", 640, 480, true, nullptr);
    if (!FileSystem::Create(dir_.Path())) return;
    DisplayModeRequest request;
    request.driverKind = 0;
    request.width = 640;
    request.height = 480;
    request.bitsPerPixel = 16;
    request.fullScreen = 1;
    D3DAppInfo* info = nullptr;
    if (D3DAppCreateDirectDraw(&request.driverKind) != 1) return;
    if (D3DAppCreate(request, window, CreateViewport, nullptr, DestroyViewport, nullptr, &info) != 1) return;
    Use16BitTextures = 1;
    ready_ = true;
}

TestModelFolder::~TestModelFolder() {
    FreeAllModels();
    FreeMaterialList(&MaterialList);
    FreeTextureList(&TextureList);
    D3DAppCleanup();
    FileSystem::Destroy();
    SetWindowSystem(nullptr);
    SetClock(nullptr);
    Use16BitTextures = 0;
}

bool TestModelFolder::Add(const std::string& name, const ModelDesc& model) {
    std::vector<uint8_t> bytes;
    if (!WriteUnt(model, &bytes)) return false;
    dir_.Write("models/units/" + name + ".unt", bytes);
    return true;
}

}  // namespace velmora::test
