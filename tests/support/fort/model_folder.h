// Models for tests that need real ones: a temporary game folder with the
// file layer rooted in it, a headless display with the software device in
// 16 bits, and the model file writer's shapes written as source models
// under "models/units", so that LoadUnitModel reads them as the game does.
#pragma once

#include <memory>
#include <string>

#include "host/system/host_window.h"
#include "platform/base/clock.h"
#include "support/model_file_writer.h"
#include "support/temp_dir.h"

namespace velmora::test {

class TestModelFolder {
public:
    TestModelFolder();
    // Frees every model, material and texture and the display.
    ~TestModelFolder();
    TestModelFolder(const TestModelFolder&) = delete;
    TestModelFolder& operator=(const TestModelFolder&) = delete;

    // True when the display and the file layer are up.
    bool Ready() const { return ready_; }
    // Writes the model as "models/units/<name>.unt".
    bool Add(const std::string& name, const ModelDesc& model);
    const TempDir& Dir() const { return dir_; }

private:
    TempDir dir_;
    HeadlessWindowSystem windows_;
    ManualClock clock_;
    bool ready_ = false;
};

}  // namespace velmora::test
