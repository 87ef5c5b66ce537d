/*
 * Checks the global camera matrices and the way they reach a device. SetViewBinding names the
 * device, viewport and two matrix handles; after that, BuildViewMatrix and UpdateViewParameters
 * change the global matrix and load it into its handle. ApplyViewMatrix runs a small execute
 * buffer that ties the device's view transform to the view handle. The matrices outlive each test,
 * so the check of their starting values depends on running first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/d3d/direct3d.h"
#include "host/d3d/render_target_access.h"
#include "platform/trig/fast_trig.h"
#include "render/math/matrix_builders.h"
#include "render/math/view_matrices.h"

namespace velmora {
namespace {

// Gives each test its own device, viewport and pair of matrix handles, drawing into a 32 x 32
// image of 16-bit pixels.
class ViewMatricesTest : public ::testing::Test {
protected:
    void SetUp() override {
        pixels.assign(32 * 32, 0);
        // A row is 64 bytes: 32 pixels of 2 bytes.
        RasterTarget t{reinterpret_cast<uint8_t*>(pixels.data()), 64, 32, 32, 16, 0xF800, 0x07E0, 0x001F, nullptr};
        access = std::make_unique<FixedTargetAccess>(t, nullptr, nullptr);
        d3d = HostDirect3D::Create();
        ASSERT_EQ(d3d->CreateDevice(kHardwareRgbDeviceGuid, access.get(), &device), kD3dOk);
        d3d->CreateViewport(&viewport);
        device->AddViewport(viewport);
        D3dViewport2Data vp;
        vp.width = vp.height = 32;
        viewport->SetViewport2(&vp);
        device->CreateMatrix(&viewHandle);
        device->CreateMatrix(&projHandle);
        // From here on the camera routines load their matrices into these two handles.
        SetViewBinding({device, viewport, viewHandle, projHandle});
    }
    void TearDown() override {
        // The globals let go of the device first, and the transform buffer made on it is released
        // while the device still exists.
        SetViewBinding({});
        ReleaseViewTransformBuffer();
        device->DeleteViewport(viewport);
        viewport->Release();
        device->Release();
        d3d->Release();
    }
    std::vector<uint16_t> pixels;
    std::unique_ptr<FixedTargetAccess> access;
    HostDirect3D* d3d = nullptr;
    HostD3DDevice* device = nullptr;
    HostViewport* viewport = nullptr;
    D3dMatrixHandle viewHandle = 0, projHandle = 0;
};

// Runs first in this program (and alone under CTest), before any camera update.
TEST_F(ViewMatricesTest, CameraMatricesStartAsTheGameExpects) {
    for (int i = 0; i < 16; ++i) {
        // The view starts as the identity moved 500 along z, which is element 14.
        const float view = (i == 14) ? 500.0f : kIdentityMatrix4.m[i];
        EXPECT_EQ(ViewMatrix.m[i], view) << i;
    }
    const float projection[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 1, 0, 0, -0.5f, 0};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(ProjectionMatrix.m[i], projection[i]) << i;
}

TEST_F(ViewMatricesTest, UpdateViewParametersWritesTheProjectionElementsAndLoadsTheHandle) {
    ProjectionMatrix.m[1] = 0.125f;  // an element the routine must leave alone
    const float centre[2] = {0.1f, -0.2f};
    const float scale[2] = {1.5f, 2.0f};
    const float a = 1.0f, n = 1.0f, f = 100.0f;
    UpdateViewParameters(centre, scale, a, n, f);
    const float* p = ProjectionMatrix.m;
    EXPECT_EQ(p[0], 1.5f);
    // The vertical scale is stored negated, while the horizontal one is stored as given.
    EXPECT_EQ(p[5], -2.0f);
    EXPECT_EQ(p[8], a * 0.1f / n);
    EXPECT_EQ(p[9], a * -0.2f / n);
    // With these values 100 * 1 / (1 * 99) is about 1.0101, and element 14 is its negative.
    EXPECT_EQ(p[10], f * a / (n * (f - n)));
    EXPECT_EQ(p[11], a / n);
    EXPECT_EQ(p[14], -f * a / (f - n));
    EXPECT_EQ(p[1], 0.125f);
    // Depth 0 at the near plane and 1 at the far plane (w = view z).
    EXPECT_NEAR((n * p[10] + p[14]) / (n * p[11]), 0.0f, 1e-6f);
    // At the far plane this is (101.0101 - 1.0101) / 100 = 1.
    EXPECT_NEAR((f * p[10] + p[14]) / (f * p[11]), 1.0f, 1e-6f);
    D3dMatrix loaded;
    ASSERT_EQ(device->GetMatrix(projHandle, &loaded), kD3dOk);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(loaded.m[i], p[i]) << i;
    // The matrix is global, so the marker is taken out again for later tests.
    ProjectionMatrix.m[1] = 0.0f;
}

TEST_F(ViewMatricesTest, BuildViewMatrixMovesTheEyeToTheOriginAndLoadsTheHandle) {
    const float eye[3] = {10, 20, 30};
    const float angles[2] = {0.0f, 0.0f};
    BuildViewMatrix(eye, angles);
    // Without a turn the translation is just the eye position negated.
    EXPECT_EQ(ViewMatrix.m[12], -10.0f);
    EXPECT_EQ(ViewMatrix.m[13], -20.0f);
    EXPECT_EQ(ViewMatrix.m[14], -30.0f);
    // With a turn about y the eye still maps to the origin.
    const float turned[2] = {0.3f, 1.1f};
    BuildViewMatrix(eye, turned);
    const float* m = ViewMatrix.m;
    for (int j = 0; j < 3; ++j) {
        // The eye goes through the matrix as a row vector, so the translation has to cancel the
        // turned eye position, not the plain one.
        const float v = eye[0] * m[j] + eye[1] * m[4 + j] + eye[2] * m[8 + j] + m[12 + j];
        EXPECT_NEAR(v, 0.0f, 1e-4f) << j;
    }
    EXPECT_EQ(m[15], 1.0f);
    D3dMatrix loaded;
    ASSERT_EQ(device->GetMatrix(viewHandle, &loaded), kD3dOk);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(loaded.m[i], m[i]) << i;
}

TEST_F(ViewMatricesTest, ViewTransformBufferBindsTheViewHandle) {
    ASSERT_EQ(CreateViewTransformBuffer(d3d, device, viewHandle), 1);
    HostExecuteBuffer* buffer = ViewTransformBuffer();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->Size(), 16u);
    // In Direct3D's layout an instruction starts with an opcode, an operand size and a 16-bit
    // count. Opcode 6 sets a transform with one 8-byte operand, state 2 (view) and the handle, and
    // 11 ends the buffer: 4 + 8 + 4 = 16 bytes. Only the handle's low two bytes are compared
    // against, so it must be below 65536.
    const uint8_t expected[16] = {6, 8, 1, 0, 2, 0, 0, 0, uint8_t(viewHandle), uint8_t(viewHandle >> 8), 0, 0,
                                  11, 0, 0, 0};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(buffer->Bytes()[i], expected[i]) << i;
    ExecuteData data;
    ASSERT_EQ(buffer->GetExecuteData(&data), kD3dOk);
    // The buffer has no vertices, so its instructions start at byte 0.
    EXPECT_EQ(data.vertexCount, 0u);
    EXPECT_EQ(data.instructionOffset, 0u);
    EXPECT_EQ(data.instructionLength, 16u);
    // A null device is reported as failure with 0.
    EXPECT_EQ(CreateViewTransformBuffer(d3d, nullptr, viewHandle), 0);
}

TEST_F(ViewMatricesTest, ApplyViewMatrixBindsTheViewHandleLate) {
    // Dropping any earlier buffer makes ApplyViewMatrix create one.
    ReleaseViewTransformBuffer();
    ApplyViewMatrix();  // creates the buffer on first use and runs it
    ASSERT_NE(ViewTransformBuffer(), nullptr);
    // The device's view transform now reads the handle's current matrix.
    const float eye[3] = {1, 2, 3};
    const float angles[2] = {0, 0};
    // The matrix changes after ApplyViewMatrix, which is not called again. The new translation
    // still shows below because the device holds the handle, not a copy of the matrix.
    BuildViewMatrix(eye, angles);
    D3dMatrix view;
    ASSERT_EQ(device->GetTransform(D3DTRANSFORMSTATE_VIEW, &view), kD3dOk);
    EXPECT_EQ(view.m[12], -1.0f);
    EXPECT_EQ(view.m[14], -3.0f);
}

}  // namespace
}  // namespace velmora
