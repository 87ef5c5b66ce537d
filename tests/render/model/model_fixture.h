// A display on a headless window (the 16-bit hardware-like device or the
// 8-bit software device), a file layer rooted in a fresh temporary folder,
// captured reports, and the model, material and texture lists emptied
// after every test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/system/host_window.h"
#include "platform/base/clock.h"
#include "render/framework/d3d_app.h"
#include "render/model/model_records.h"
#include "render/model/model_tokens.h"
#include "report_capture.h"
#include "support/model_file_writer.h"
#include "support/temp_dir.h"

namespace velmora {

class ModelTest : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // Creates the display: 16-bit hardware-like or 8-bit software, or with
    // softwareBits 16 the software device in 16 bits.
    void CreateDisplay(bool hardware16, int softwareBits = 8);
    // Writes a file under the temporary folder (slashes).
    void WriteFile(const std::string& relative, const std::vector<uint8_t>& bytes);
    // Writes the model as "models/units/<name>.unt".
    void WriteUnt(const std::string& name, const ModelDesc& model);
    // Writes the converted form: "models/units/<name>.geo" and its ".mat"s.
    void WriteConverted(const std::string& name, const ModelDesc& model);
    std::vector<uint8_t> ReadFile(const std::string& relative) const;
    bool Exists(const std::string& relative) const { return dir_.Exists(relative); }
    // The names of the files in the folder (under the temporary folder),
    // sorted; with onlyTemporaries those ending in ".tmp" alone (what
    // conversions write before their files are complete).
    std::vector<std::string> FilesIn(const std::string& relative, bool onlyTemporaries = false) const;
    // ReadModelFile of "<name>.unt" with the kind's own options.
    Model* Load(const std::string& name, ModelKind kind = kModelKindUF);
    // Empties the model, material and texture lists (as a game end does).
    void FreeAll();

    // The instruction lines of a record's buffer.
    static std::vector<std::string> Decode(const BufferRecord& record);
    static const uint8_t* BufferBytes(const BufferRecord& record);
    static uint32_t BufferSize(const BufferRecord& record);

    test::TempDir dir_;
    HeadlessWindowSystem windows_;
    ManualClock clock_;
    WindowHandle window_ = 0;
    D3DAppInfo* info_ = nullptr;
};

}  // namespace velmora
