// A headless display for the interface's tests: the display framework
// created on a headless window in a chosen mode with the software 3D
// device, a manual clock, a file layer rooted at a temporary data folder
// holding the written art sheets, and the interface's failure reports
// collected instead of shown.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameui/art/gui_art.h"
#include "gameui/draw2d/draw_target.h"
#include "gameui/draw2d/gui_failure.h"
#include "gameui/gui_layout.h"
#include "host/d3d/d3d_device.h"
#include "host/d3d/host_viewport.h"
#include "host/system/host_window.h"
#include "platform/base/clock.h"
#include "platform/file/file_system.h"
#include "render/framework/d3d_app.h"
#include "render/framework/display_flags.h"
#include "scene/render_scene.h"
#include "support/gui_sheet_writer.h"
#include "support/temp_dir.h"

namespace velmora::test {

inline std::vector<std::string>& GuiReports() {
    static std::vector<std::string> reports;
    return reports;
}
inline int& GuiShutdowns() {
    static int count = 0;
    return count;
}

inline int CreateGuiTestViewport(int width, int height, HostViewport** slot, void*) {
    D3DAppInfo* info = D3DAppGetInfo();
    if (!info || !info->direct3D2 || !info->device) return 0;
    HostViewport* viewport = nullptr;
    if (Failed(info->direct3D2->CreateViewport(&viewport))) return 0;
    info->device->AddViewport(viewport);
    D3dViewport2Data data;
    data.width = uint32_t(width);
    data.height = uint32_t(height);
    data.clipX = -1.0f;
    data.clipY = float(height) / float(width);
    data.clipWidth = 2.0f;
    data.clipHeight = 2.0f * float(height) / float(width);
    viewport->SetViewport2(&data);
    info->device->SetCurrentViewport(viewport);
    *slot = viewport;
    return 1;
}

inline int DestroyGuiTestViewport(HostViewport** slot, void*) {
    if (*slot) {
        D3DAppInfo* info = D3DAppGetInfo();
        if (info && info->device) info->device->DeleteViewport(*slot);
        (*slot)->Release();
        *slot = nullptr;
    }
    return 1;
}

class GuiDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetClock(&clock_);
        SetWindowSystem(&windows_);
        window_ = windows_.CreateMainWindow("Velmora", 640, 480, true, nullptr);
        GuiReports().clear();
        GuiShutdowns() = 0;
        GuiFailure().reportError = [](const char* text) { GuiReports().push_back(text); };
        GuiFailure().shutdownApp = [] { ++GuiShutdowns(); };
        GuiFailure().shutdownRan = [] { return GuiShutdowns() > 0; };
        ASSERT_NE(FileSystem::Create(data_.Path()), nullptr);
        InGameDrawFlagA = 0;
        InGameDrawFlagB = 1;
        LoadBuilderArt = 0;
        Use16BitTextures = 0;
        SeparateRenderTarget = 0;
    }
    void TearDown() override {
        ReleaseGuiArt();
        DetachDrawTargets();
        D3DAppCleanup();
        FileSystem::Destroy();
        ResetGuiFailurePorts();
        SetWindowSystem(nullptr);
        SetClock(nullptr);
        InGameDrawFlagA = 0;
        InGameDrawFlagB = 1;
        Use16BitTextures = 0;
    }
    // The display in full screen on the software device.
    bool CreateDisplay(int32_t width, int32_t height, int32_t bits) {
        DisplayModeRequest request;
        request.driverKind = 0;
        request.width = width;
        request.height = height;
        request.bitsPerPixel = bits;
        request.fullScreen = 1;
        if (!D3DAppCreateDirectDraw(&request.driverKind)) return false;
        return D3DAppCreate(request, window_, CreateGuiTestViewport, nullptr, DestroyGuiTestViewport, nullptr, &info_) != 0;
    }
    bool WriteSheets(bool narrow = false) { return WriteGuiArtSheets(data_.Path(), narrow); }

    HeadlessWindowSystem windows_;
    ManualClock clock_;
    WindowHandle window_ = 0;
    D3DAppInfo* info_ = nullptr;
    TempDir data_;
};

}  // namespace velmora::test
