// End to end: a textured cube written as a source model loads on both
// devices, leaves its converted form, reloads from it with the same buffer
// bytes, and its buffers draw a small fixed picture.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "host/d3d/d3d_constants.h"
#include "host/d3d/execute_buffer.h"
#include "host/display/palette.h"
#include "model_fixture.h"
#include "target_picture.h"
#include "platform/base/byte_io.h"
#include "render/model/model_list.h"
#include "support/execute_stream_decoder.h"
#include "support/surface_picture.h"

namespace velmora {
namespace {

// The golden pictures below hold 24 rows of 32 letters, so a change to either size needs new rows
// for both devices.
constexpr int kModelWidth = 32;
constexpr int kModelHeight = 24;

// Entries are stored row by row, m[row * 4 + column], and vectors are rows multiplied from the
// left, so a acts first and b second.
D3dMatrix Multiply(const D3dMatrix& a, const D3dMatrix& b) {
    // Zeroed first because the loops only add to the entries.
    D3dMatrix r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) r.m[i * 4 + j] += a.m[i * 4 + k] * b.m[k * 4 + j];
    return r;
}

// Turned 30 degrees about y and 20 about x, 6 units in front of the eye.
D3dMatrix CubePlacement() {
    const float ay = 30.0f * 3.14159265f / 180.0f, ax = 20.0f * 3.14159265f / 180.0f;
    D3dMatrix y = D3dIdentityMatrix(), x = D3dIdentityMatrix();
    y.m[0] = std::cos(ay), y.m[2] = -std::sin(ay), y.m[8] = std::sin(ay), y.m[10] = std::cos(ay);
    x.m[5] = std::cos(ax), x.m[6] = std::sin(ax), x.m[9] = -std::sin(ax), x.m[10] = std::cos(ax);
    // The turn about y comes first, then the one about x; swapping the operands would tilt the
    // cube differently and change both pictures.
    D3dMatrix m = Multiply(y, x);
    // The last row holds the translation. Setting it after the product keeps the offset straight
    // ahead at z = 6; a translation put into y beforehand would be turned by x as well.
    m.m[14] = 6.0f;
    return m;
}

// Perspective with depth running from 0 at z = 0.5 to 1 at z = 20. For z = 6, m[10] is about
// 1.0256 and m[14] about -0.5128, giving 5.641, which divided by w = 6 is about 0.94.
D3dMatrix Projection() {
    D3dMatrix p{};
    const float n = 0.5f, f = 20.0f;
    // 1.5 across and 2.0 down stand in the ratio 24 to 32, which cancels the picture's shape: over
    // the full picture both scales come to 24 pixels per unit at z = 1, or 4 at z = 6.
    p.m[0] = 1.5f;
    p.m[5] = 2.0f;
    p.m[10] = f / (f - n);
    // Copies view z into w; m[15] stays 0, so the divide is by z alone.
    p.m[11] = 1.0f;
    p.m[14] = -n * f / (f - n);
    return p;
}

// The parameter is true for the hardware device and false for the software one.
class ModelEndToEndTest : public ModelTest, public ::testing::WithParamInterface<bool> {
public:
    // Needs CreateDisplay to have run, since it draws through info_. Only the first record of the
    // first list is drawn.
    TargetPicture Draw(const Model& model) {
        HostD3DDevice* device = info_->device;
        HostViewport* viewport = nullptr;
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
        // method must return a picture.
        EXPECT_EQ(info_->direct3D2->CreateViewport(&viewport), kD3dOk);
        device->AddViewport(viewport);
        SetPictureViewport(viewport, kModelWidth, kModelHeight);
        ClearTargetPicture(info_, kModelWidth, kModelHeight);
        const D3dMatrix identity = D3dIdentityMatrix(), projection = Projection(), place = CubePlacement();
        device->SetTransform(D3DTRANSFORMSTATE_VIEW, &identity);
        device->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection);
        device->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_CCW);
        device->BeginScene();
        const BufferRecord& record = model.recordLists[0][0];
        // The part matrices are the drawer's business; here the test places
        // the cube itself.
        for (uint32_t p = 0; p < record.partCount; ++p) device->SetMatrix(record.parts[p].matrixHandle, &place);
        // The buffer names its matrices by handle, so the placement stored under those handles
        // just above takes effect here.
        EXPECT_EQ(device->Execute(record.handle.Get(), viewport, D3DEXECUTE_CLIPPED), kD3dOk);
        device->EndScene();
        device->DeleteViewport(viewport);
        viewport->Release();
        return ReadTargetPicture(info_, kModelWidth, kModelHeight, LuminanceLetter);
    }
};

// The pictures, looked at once: the turned cube, textured, on each device.
const std::vector<std::string> kGolden16 = {
    "................................",
    "................................",
    "................................",
    "................................",
    "................999.............",
    "..............99999.............",
    "............99999999............",
    "...........9999999999...........",
    "...........9999999999...........",
    "...........9999999999...........",
    "...........99999999999..........",
    "...........99999999999..........",
    "...........99999999999..........",
    "...........99999999999..........",
    "...........99999999999..........",
    "..........999999999999..........",
    "..........999999999999..........",
    "...........99999999999..........",
    "..............99999.............",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
};
// Compared exactly, like the other picture, but kept apart because the devices differ in outline
// as well as in letters: the eighth row starts at column 11 there and at column 13 here.
const std::vector<std::string> kGolden8 = {
    "................................",
    "................................",
    "................................",
    "................................",
    "................000.............",
    "..............00000.............",
    ".............0000000............",
    ".............00000000...........",
    ".............00000000...........",
    "...........0000000000...........",
    "...........0000000000...........",
    "...........00000000000..........",
    "...........00000000000..........",
    "...........00000111000..........",
    "...........00000111100..........",
    "..........000000111100..........",
    "..........000000000100..........",
    "............0000000000..........",
    "..............00000.............",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
};

TEST_P(ModelEndToEndTest, TexturedCubeConvertsReloadsAndDraws) {
    const bool hardware = GetParam();
    CreateDisplay(hardware);
    WriteUnt("cube", CubeModel());

    Model* first = Load("cube");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(Exists("models/units/cube.geo"));
    EXPECT_TRUE(Exists("models/units/cube_skin.mat"));
    const BufferRecord& a = first->recordLists[0][0];
    ASSERT_NE(a.handle.Get(), nullptr);
    // A copy of the whole buffer, taken for the comparison after the second load.
    std::vector<uint8_t> bytesA(BufferBytes(a), BufferBytes(a) + BufferSize(a));

    // The second read finds the converted form (the source is gone).
    std::remove((dir_ / "models/units/cube.unt").c_str());
    Model* second = Load("cube");
    ASSERT_NE(second, nullptr);
    const BufferRecord& b = second->recordLists[0][0];
    std::vector<uint8_t> bytesB(BufferBytes(b), BufferBytes(b) + BufferSize(b));
    // Only the part's own matrix handle differs between the two models.
    const ExecuteData& data = b.handle.Get()->Data();
    // Instruction 0 is the transform that sets the part's matrix. Its 4-byte header and 4-byte
    // state type come first, so the handle lies at offset 8 and ends at 12.
    const size_t transform = InstructionOffset(bytesB.data(), data.instructionOffset, data.instructionLength, 0);
    ASSERT_LT(transform + 12, bytesB.size());
    EXPECT_EQ(LoadU32LE(bytesB.data() + transform + 8), b.parts[0].matrixHandle);
    // Patches only the copied bytes, leaving the live buffer with its own handle for Draw. With
    // the handle evened out, every remaining byte and the length must match.
    StoreU32LE(bytesB.data() + transform + 8, a.parts[0].matrixHandle);
    EXPECT_EQ(bytesA, bytesB);
    // Both models are still listed, so the second load made a model of its own instead of handing
    // back the first.
    EXPECT_EQ(GlobalModelList.count, 2u);
    EXPECT_TRUE(gReports.empty());

    // Draws the reloaded model, so the picture checks what came through the converted form.
    const TargetPicture picture = Draw(*second);
    const std::vector<std::string>& golden = hardware ? kGolden16 : kGolden8;
    if (picture.lines == golden && test::SavePicturesAsked())
        SaveTargetPicture(picture, "model", hardware ? "cube16" : "cube8");
    // A mismatch saves the picture without being asked and prints its rows quoted and comma-ended,
    // in the same form as the golden lists.
    if (picture.lines != golden) {
        std::string text;
        for (const std::string& line : picture.lines) text += "        \"" + line + "\",\n";
        ADD_FAILURE() << "picture differs (" << SaveTargetPicture(picture, "model", hardware ? "cube16" : "cube8")
                      << "):\n" << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, ModelEndToEndTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Hardware16") : std::string("Software8");
                         });

}  // namespace
}  // namespace velmora
