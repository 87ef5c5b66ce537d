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
#include "support/headless_viewport.h"
#include "support/surface_picture.h"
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

// A golden picture's check: the hash of the surface (or of the rectangle
// {left, top, right, bottom} of it) against the expected one. On a
// mismatch, or when pictures are asked for, the picture is written (8-bit
// through the art's palette, as the game shows it) and its path goes with
// the failure.
inline void ExpectArtPictureHash(Surface* surface, uint64_t expected, const std::string& name, int32_t left = 0,
                                 int32_t top = 0, int32_t right = 0, int32_t bottom = 0) {
    const uint64_t hash = HashSurface(surface, left, top, right, bottom);
    if (hash != expected || SavePicturesAsked()) {
        const std::vector<uint8_t> art = GuiArtPalette();
        const PicturePalette palette(art.data());
        const std::string path = SaveSurfacePicture(surface, name);
        if (hash != expected) ADD_FAILURE() << "hash " << hash << " (" << std::hex << hash << "); picture at " << path;
    }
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
        return D3DAppCreate(request, window_, CreateAspectViewport, nullptr, DestroyHeadlessViewport, nullptr, &info_) != 0;
    }
    bool WriteSheets(bool narrow = false) { return WriteGuiArtSheets(data_.Path(), narrow); }

    HeadlessWindowSystem windows_;
    ManualClock clock_;
    WindowHandle window_ = 0;
    D3DAppInfo* info_ = nullptr;
    TempDir data_;
};

}  // namespace velmora::test
