#include "app_fixture.h"

#include <stdlib.h>

#include "app/app_ports.h"
#include "app/app_state.h"
#include "app/display_setup.h"
#include "app/window_procedure.h"
#include "frontend/front_end_state.h"
#include "frontend/settings.h"
#include "frontend/shell.h"
#include "gui/gui_objects.h"
#include "host/system/message_box.h"
#include "host/system/registry_store.h"
#include "network/net_game.h"
#include "app/display_link.h"

namespace velmora {

void AppTest::SetUp() {
    char pattern[] = "/tmp/velmora_app_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    hadRuntimeDir_ = old != nullptr;
    if (old) oldRuntimeDir_ = old;
    setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    SetRegistryPath(dir_ + "/config/velmora/registry.ini");

    ResetAppState();
    ResetAppPorts();
    DisplayCleanup();
    ShellScreenId = 0;
    ShellActiveFlag = 0;
    CurrentSettings = DefaultSettings();
    FrontEndSettings = DefaultSettings();
    LowResolutionFlag = 0;
    CurrentMission = 0xFFFF;
    DeleteModalBox();
    SetWindowSystem(&windows_);
    SetSystemServices(&system_);
    SetClock(&clock_);
    SetHeadlessMessageBoxAnswerer([this](const char* text, const char* caption, uint32_t flags) {
        boxes_.push_back(BoxSeen{text, caption, flags});
        if (answers_.empty()) return 0;  // not a button: the first button
        int answer = answers_.front();
        answers_.erase(answers_.begin());
        return answer;
    });
    testing::internal::CaptureStderr();
    capturing_ = true;
}

void AppTest::TearDown() {
    StopCapturingStderr();
    SetHeadlessMessageBoxAnswerer(nullptr);
    SetWindowSystem(nullptr);
    SetSystemServices(nullptr);
    SetClock(nullptr);
    SetRegistryPath("");
    DisplayCleanup();
    DeleteModalBox();
    ResetAppPorts();
    ResetAppState();
    system_.lock.Release();
    if (hadRuntimeDir_) setenv("XDG_RUNTIME_DIR", oldRuntimeDir_.c_str(), 1); else unsetenv("XDG_RUNTIME_DIR");
    std::string command = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
}

void AppTest::CreateWindowAndDisplay() {
    App.mainWindow = windows_.CreateMainWindow("Velmora", 640, 480, true, MainWndProc);
    App.wheelMessage = uint16_t(windows_.RegisterWindowMessage("MSWHEEL_ROLLMSG"));
    App.autoPlayMessage = uint16_t(windows_.RegisterWindowMessage("QueryCancelAutoPlay"));
    DisplayRequest request;
    FillModeRequest(&request, 1);
    ASSERT_TRUE(InitRenderer(request));
}

}  // namespace velmora
