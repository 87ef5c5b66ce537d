/*
 * Tests reading geometry back out of Direct3D execute buffers: vertex positions under the world
 * matrix of their range, the runs of triangles in the instruction stream, and vertex normals
 * worked out from both. Each test writes vertices and instructions, uploads them to a device that
 * draws into memory, and attaches a reader to the resulting buffer. The reader is destroyed first
 * and the buffer released after it, directly or through its handle. Error reports collect in a
 * global list that the fixture empties before each test, so counts of reports are per test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/d3d/direct3d.h"
#include "platform/base/byte_io.h"
#include "render/exec/exec_mesh.h"
#include "render/exec/exec_mesh_shape.h"
#include "render/exec/execute_buffer_handle.h"
#include "support/execute_buffer_upload.h"
#include "support/execute_buffer_writer.h"
#include "support/memory_target_device.h"

namespace velmora {

// The error box of the application frame, recorded instead of shown.
std::vector<std::string> gReports;
// Stands outside the unnamed namespace so that code in other source files can link to it. Text
// beyond 255 characters is cut, as vsnprintf keeps the last byte of the array for the terminator.
void ReportError(const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    gReports.push_back(text);
}

namespace {

class ExecMeshTest : public ::testing::Test {
protected:
    void SetUp() override {
        gReports.clear();
        ASSERT_NE(device, nullptr);
    }
    // The caller owns the returned buffer and must release it. A failed upload is recorded here,
    // but the test goes on with a null pointer.
    HostExecuteBuffer* Upload(const ExecuteBufferWriter& w) {
        HostExecuteBuffer* buffer = UploadExecuteBuffer(device, w);
        EXPECT_NE(buffer, nullptr);
        return buffer;
    }
    // Vectors are rows multiplied from the left, so the translation sits in elements 12 to 14. The
    // handle names a matrix held by the device, which can be changed later under the same handle.
    D3dMatrixHandle Translation(float x, float y, float z) {
        D3dMatrixHandle h = 0;
        device->CreateMatrix(&h);
        D3dMatrix m = D3dIdentityMatrix();
        m.m[12] = x, m.m[13] = y, m.m[14] = z;
        device->SetMatrix(h, &m);
        return h;
    }

    // Must stay above the device pointer: members are initialised in order of declaration, and the
    // pointer is read from this object.
    test::MemoryTargetDevice target;
    HostD3DDevice* device = target.device;
};

TEST_F(ExecMeshTest, HandleChecksItsMarker) {
    ExecuteBufferWriter w;
    w.Exit();
    HostExecuteBuffer* buffer = Upload(w);
    // A null pointer counts as empty whatever its marker says, so nothing is reported.
    ExecuteBufferHandle empty{nullptr, 0xDEADBEEF};
    EXPECT_EQ(empty.Get(), nullptr);
    EXPECT_TRUE(gReports.empty());
    ExecuteBufferHandle bad{buffer, 0x11111111};
    EXPECT_EQ(bad.Get(), nullptr);
    EXPECT_EQ(bad.Get(), nullptr);
    ASSERT_EQ(gReports.size(), 2u);  // once per read
    EXPECT_EQ(gReports[0], "Attempted to access an invalid execute buffer pointer");
    ExecuteBufferHandle good;
    good.Set(buffer);
    EXPECT_EQ(good.marker, kExecuteBufferMarker);
    EXPECT_EQ(good.Get(), buffer);
    // This also ends the test's reference to the buffer, so there is no separate release of it
    // below.
    good.Release();
    EXPECT_EQ(good.marker, kReleasedExecuteBufferMarker);
    gReports.clear();
    EXPECT_EQ(good.Get(), nullptr);  // a stale handle is reported, never used
    EXPECT_EQ(gReports.size(), 1u);
}

TEST_F(ExecMeshTest, GetVertexAppliesTheWorldMatrixOfItsProcessingRange) {
    const D3dMatrixHandle first = Translation(10, 0, 0);
    const D3dMatrixHandle second = Translation(0, 20, 0);
    ExecuteBufferWriter w;
    w.AddLitVertex(1, 2, 3, 0xFF112233u);
    w.AddLitVertex(4, 5, 6, 0xFF445566u);
    w.AddLitVertex(7, 8, 9, 0xFF778899u);  // in no range
    // A world matrix stays in force for the processing instructions that follow it, until the next
    // one replaces it. The last three arguments of each range are source, destination and count.
    w.StateTransform({{D3DTRANSFORMSTATE_WORLD, first}});
    w.ProcessVertices(D3DPROCESSVERTICES_TRANSFORM, 0, 0, 2);
    w.StateTransform({{D3DTRANSFORMSTATE_WORLD, second}});
    w.ProcessVertices(D3DPROCESSVERTICES_TRANSFORM, 1, 1, 1);  // vertex 1 again: last wins
    w.ProcessVertices(D3DPROCESSVERTICES_COPY, 2, 2, 1);        // no transform flag
    w.Exit();
    HostExecuteBuffer* buffer = Upload(w);
    ExecMesh mesh;
    mesh.Attach(buffer);
    EXPECT_EQ(mesh.VertexCount(), 3u);
    float p[3];
    ASSERT_EQ(mesh.GetVertexPosition(0, p), 1);
    EXPECT_EQ(p[0], 11.0f);
    EXPECT_EQ(p[1], 2.0f);
    ASSERT_EQ(mesh.GetVertexPosition(1, p), 1);
    // Vertex 1 is stored as (4, 5, 6). The first matrix alone would give x = 14, and both in turn
    // (14, 25); only the second applied to the stored position gives (4, 25).
    EXPECT_EQ(p[0], 4.0f);  // the second transform applied to the stored position
    EXPECT_EQ(p[1], 25.0f);
    ASSERT_EQ(mesh.GetVertexPosition(2, p), 1);
    EXPECT_EQ(p[0], 7.0f);
    EXPECT_EQ(p[2], 9.0f);
    // One vertex record is 32 bytes: the position at 0, the colour at 16.
    uint8_t v[32];
    ASSERT_EQ(mesh.GetVertex(2, v), 1);
    EXPECT_EQ(LoadU32LE(v + 16), 0xFF778899u);
    // Valid indices are 0 to 2; one past the end and a negative one both return 0.
    EXPECT_EQ(mesh.GetVertex(3, v), 0);
    EXPECT_EQ(mesh.GetVertex(-1, v), 0);
    // A matrix changed later is seen by the next read.
    D3dMatrix m = D3dIdentityMatrix();
    m.m[12] = -1;
    device->SetMatrix(first, &m);
    mesh.GetVertexPosition(0, p);
    // Stored x = 1 plus the new offset of -1. The reader therefore keeps the handle, not a copy of
    // the matrix it had when attached.
    EXPECT_EQ(p[0], 0.0f);
    EXPECT_TRUE(gReports.empty());
    mesh.Destroy();
    buffer->Release();
}

TEST_F(ExecMeshTest, UnknownOpcodesAreReportedAndSkipped) {
    const D3dMatrixHandle move = Translation(0, 0, 5);
    ExecuteBufferWriter w;
    w.AddLitVertex(1, 1, 1, 0);
    // An opcode the reader does not know, with one item of 4 bytes. The header alone tells how far
    // to skip: 4 + 4 * 1 = 8 bytes.
    w.Raw(42, 4, 1, {0, 0, 0, 0});
    w.StateTransform({{D3DTRANSFORMSTATE_WORLD, move}});
    w.ProcessVertices(D3DPROCESSVERTICES_TRANSFORM, 0, 0, 1);
    w.Exit();
    HostExecuteBuffer* buffer = Upload(w);
    ExecMesh mesh;
    mesh.Attach(buffer);
    float p[3];
    ASSERT_EQ(mesh.GetVertexPosition(0, p), 1);
    // 1 + 5: the matrix after the unknown instruction was still found.
    EXPECT_EQ(p[2], 6.0f);
    ASSERT_EQ(gReports.size(), 1u);
    EXPECT_EQ(gReports[0], "Error in execute buffer");
    mesh.Destroy();
    buffer->Release();
}

TEST_F(ExecMeshTest, TriangleRunsAreCollected) {
    ExecuteBufferWriter none;
    none.AddLitVertex(0, 0, 0, 0);
    none.ProcessVertices(D3DPROCESSVERTICES_TRANSFORM, 0, 0, 1);
    none.Exit();
    HostExecuteBuffer* empty = Upload(none);
    ExecMesh a;
    // A buffer without triangles is a success with an empty list, not a failure.
    ASSERT_EQ(a.BuildTriangleList(empty), 1);
    EXPECT_EQ(a.TriangleCount(), 0u);
    EXPECT_TRUE(a.Runs().empty());
    a.Destroy();
    empty->Release();

    ExecuteBufferWriter w;
    // Four vertices of 32 bytes put the first instruction at byte 128. Each instruction then takes
    // a 4-byte header plus its items: 16 bytes for a vertex range, 8 for each triangle or render
    // state.
    for (int i = 0; i < 4; ++i) w.AddLitVertex(float(i), 0, 0, 0);
    w.ProcessVertices(D3DPROCESSVERTICES_TRANSFORM, 0, 0, 4);   // at 128
    w.Triangles({{0, 1, 2}, {0, 2, 3}});                       // at 148
    w.StateRender({{D3DRENDERSTATE_TEXTUREHANDLE, 0}});        // at 168
    w.Triangles({{1, 2, 3}});                                  // at 180
    w.Exit();
    w.Triangles({{3, 2, 1}});  // after EXIT: not part of the stream
    HostExecuteBuffer* buffer = Upload(w);
    ExecMesh b;
    ASSERT_EQ(b.BuildTriangleList(buffer), 1);
    EXPECT_EQ(b.TriangleCount(), 3u);
    // The state change stands between the two triangle instructions, and each gives a run of its
    // own.
    ASSERT_EQ(b.Runs().size(), 2u);
    EXPECT_EQ(b.Runs()[0].count, 2u);
    // A run's offset points at its first triangle, past the 4-byte header: 152 here and 184 for
    // the second run.
    EXPECT_EQ(b.Runs()[0].offset, 128u + 20u + 4u);
    EXPECT_EQ(b.Runs()[1].count, 1u);
    EXPECT_EQ(b.Runs()[1].offset, 128u + 20u + 20u + 12u + 4u);
    b.Destroy();
    buffer->Release();
}

// Quad in the y = 0 plane wound so that both faces point up, plus one
// vertex no triangle touches.
ExecuteBufferWriter QuadWriter(std::initializer_list<std::array<uint16_t, 3>> extra = {}) {
    ExecuteBufferWriter w;
    w.AddLitVertex(0, 0, 0, 0);
    w.AddLitVertex(1, 0, 0, 0);
    w.AddLitVertex(1, 0, 1, 0);
    w.AddLitVertex(0, 0, 1, 0);
    w.AddLitVertex(5, 5, 5, 0);
    w.ProcessVertices(D3DPROCESSVERTICES_TRANSFORM, 0, 0, 5);
    // With corners A, B, C the normal is (C-B) x (A-B). For 0, 2, 1 that is (0, 0, -1) x (-1, 0,
    // -1) = (0, 1, 0), so swapping two corners would turn the face down.
    w.Triangles({{0, 2, 1}, {0, 3, 2}});
    if (extra.size()) w.Triangles(extra);
    w.Exit();
    return w;
}

TEST_F(ExecMeshTest, NormalsOfAQuadAndTheDefaultNormal) {
    HostExecuteBuffer* buffer = Upload(QuadWriter());
    ExecuteBufferHandle handle;
    handle.Set(buffer);
    ExecMeshShape shape;
    Matrix4 root = kIdentityMatrix4;
    // Moves the shape up by 7. A translation changes no direction, so the normals below stay
    // straight up.
    root.m[13] = 7.0f;
    shape.Attach(root, handle);
    EXPECT_EQ(shape.worldMatrix.m[13], 7.0f);
    uint32_t count = 0;
    std::unique_ptr<Vector3f[]> normals = shape.ComputeNormals(&count, nullptr);
    ASSERT_NE(normals, nullptr);
    ASSERT_EQ(count, 5u);
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(normals[i].x, 0.0f) << i;
        EXPECT_FLOAT_EQ(normals[i].y, 1.0f) << i;
        EXPECT_FLOAT_EQ(normals[i].z, 0.0f) << i;
    }
    EXPECT_EQ(normals[4].y, 1.0f);  // untouched: default (0, 1, 0)
    // Differs from the built-in default, so vertex 4 shows which of the two was used.
    const Vector3f given{1.0f, 0.0f, 0.0f};
    normals = shape.ComputeNormals(&count, &given);
    ASSERT_NE(normals, nullptr);
    EXPECT_EQ(normals[4].x, 1.0f);
    EXPECT_EQ(normals[4].y, 0.0f);
    EXPECT_EQ(shape.positionList.size(), 5u);
    // Vertex 2 is (1, 0, 1), so its z is 1. The list holds a position for each vertex, including
    // the one without a triangle.
    EXPECT_EQ(shape.positionList[2][2], 1.0f);
    shape.Destroy();
    handle.Release();
}

TEST_F(ExecMeshTest, NormalsSkipTrianglesWithOutOfRangeIndices) {
    // With five vertices the highest index is 4, so 99 and 300 each spoil one triangle.
    HostExecuteBuffer* buffer = Upload(QuadWriter({{0, 1, 99}, {300, 2, 3}}));
    ExecuteBufferHandle handle;
    handle.Set(buffer);
    ExecMeshShape shape;
    shape.Attach(kIdentityMatrix4, handle);
    // The bad triangles are still counted; they are left out only when the normals are summed.
    EXPECT_EQ(shape.triangles.TriangleCount(), 4u);
    uint32_t count = 0;
    std::unique_ptr<Vector3f[]> normals = shape.ComputeNormals(&count, nullptr);
    ASSERT_NE(normals, nullptr);
    ASSERT_EQ(count, 5u);
    // A bad triangle is dropped whole: its valid corners, 0 to 3, get nothing from it.
    for (uint32_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(normals[i].y, 1.0f) << i;
    shape.Destroy();
    handle.Release();
}

TEST_F(ExecMeshTest, ASharedCornerAveragesItsFaces) {
    ExecuteBufferWriter w;
    w.AddLitVertex(0, 0, 0, 0);
    w.AddLitVertex(1, 0, 1, 0);
    w.AddLitVertex(1, 0, 0, 0);
    w.AddLitVertex(0, -1, 0, 0);
    w.AddLitVertex(0, 0, 1, 0);
    w.ProcessVertices(D3DPROCESSVERTICES_TRANSFORM, 0, 0, 5);
    // Face up (0, 1, 0) and face -x... (0, 3, 4): (C-B) x (A-B).
    w.Triangles({{0, 1, 2}, {0, 3, 4}});
    w.Exit();
    HostExecuteBuffer* buffer = Upload(w);
    ExecuteBufferHandle handle;
    handle.Set(buffer);
    ExecMeshShape shape;
    shape.Attach(kIdentityMatrix4, handle);
    uint32_t count = 0;
    std::unique_ptr<Vector3f[]> normals = shape.ComputeNormals(&count, nullptr);
    ASSERT_NE(normals, nullptr);
    // Vertex 0 belongs to both faces: the normalised sum of (0, 1, 0) and
    // the second face's normal, which is (+-1, 0, 0).
    EXPECT_NEAR(std::fabs(normals[0].x), 0.70710678f, 1e-6f);
    // The second face gives (0, 1, 1) x (0, 1, 0) = (-1, 0, 0). The sum (-1, 1, 0) has length
    // 1.41421, and 1 / 1.41421 = 0.70711.
    EXPECT_NEAR(normals[0].y, 0.70710678f, 1e-6f);
    // Vertex 1 belongs to the upward face alone and vertex 3 to the other, so neither is blended.
    EXPECT_FLOAT_EQ(normals[1].y, 1.0f);
    EXPECT_NEAR(std::fabs(normals[3].x), 1.0f, 1e-6f);
    shape.Destroy();
    handle.Release();
}

TEST_F(ExecMeshTest, OpposingFacesThatCancelGiveTheDefaultNormal) {
    ExecuteBufferWriter w;
    w.AddLitVertex(0, 0, 0, 0);
    w.AddLitVertex(1, 0, 1, 0);
    w.AddLitVertex(1, 0, 0, 0);
    w.ProcessVertices(D3DPROCESSVERTICES_TRANSFORM, 0, 0, 3);
    // The two normals are (0, 1, 0) and (0, -1, 0), which add up to zero at each corner.
    w.Triangles({{0, 1, 2}, {0, 2, 1}});  // the same face both ways round
    w.Exit();
    HostExecuteBuffer* buffer = Upload(w);
    ExecuteBufferHandle handle;
    handle.Set(buffer);
    ExecMeshShape shape;
    shape.Attach(kIdentityMatrix4, handle);
    uint32_t count = 0;
    const Vector3f given{0.0f, 0.0f, 1.0f};
    std::unique_ptr<Vector3f[]> normals = shape.ComputeNormals(&count, &given);
    ASSERT_NE(normals, nullptr);
    for (uint32_t i = 0; i < count; ++i) {
        EXPECT_EQ(normals[i].z, 1.0f) << i;  // not NaN from a zero-length sum
        EXPECT_EQ(normals[i].y, 0.0f) << i;
    }
    shape.Destroy();
    handle.Release();
}

TEST_F(ExecMeshTest, TruncatedInstructionsEndTheWalk) {
    ExecuteBufferWriter w;
    w.AddLitVertex(0, 0, 0, 0);
    w.AddLitVertex(1, 0, 0, 0);
    w.AddLitVertex(0, 0, 1, 0);
    w.ProcessVertices(D3DPROCESSVERTICES_TRANSFORM, 0, 0, 3);
    w.Triangles({{0, 1, 2}});
    // The header asks for 1000 * 8 = 8000 bytes where 8 follow, and no EXIT is written. The whole
    // instruction is ignored, even the one triangle that is present, yet building the list still
    // succeeds.
    w.Raw(D3DOP_TRIANGLE, 8, 1000, {0, 0, 1, 0, 2, 0, 0, 7});  // claims far more than the stream holds
    HostExecuteBuffer* buffer = Upload(w);
    ExecMesh mesh;
    ASSERT_EQ(mesh.BuildTriangleList(buffer), 1);
    EXPECT_EQ(mesh.TriangleCount(), 1u);
    ASSERT_EQ(mesh.Runs().size(), 1u);
    mesh.Destroy();
    buffer->Release();
}

}  // namespace
}  // namespace velmora
