/*
 * Sets up the process-wide state that model loading needs (clock, window system, file layer,
 * headless display) and takes it down again in the destructor. The constructor stops at the first
 * step that fails, so Ready() has to be asked before models are added or loaded.
 */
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
#include "scene/render_scene.h"
#include "render/texture/texture_record.h"
#include "support/headless_viewport.h"

namespace velmora::test {

TestModelFolder::TestModelFolder() {
    SetClock(&clock_);
    SetWindowSystem(&windows_);
    const WindowHandle window = windows_.CreateMainWindow("Velmora", 640, 480, true, nullptr);
    if (!FileSystem::Create(dir_.Path())) return;
    D3DAppInfo* info = nullptr;
    if (OpenHeadlessDisplay(window, 0, 16, CreateAspectViewport, &info) != 1) return;
    Use16BitTextures = 1;
    ready_ = true;
}

TestModelFolder::~TestModelFolder() {
    // Models, materials and textures go while the display is still up; D3DAppCleanup comes after
    // them.
    FreeAllModels();
    FreeMaterialList(&MaterialList);
    FreeTextureList(&TextureList);
    D3DAppCleanup();
    FileSystem::Destroy();
    // The globals point at members of this object, which die right after this body, so they are
    // cleared here.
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
