/*
 * Checks the building of an execute buffer that draws lines between points: the vertices come
 * first, then instructions for the matrix, the material, vertex processing, the lines and the
 * exit. The large test reads these bytes back with a small instruction walker, then runs the
 * buffer on a device that draws into memory; the other covers the limits on the number of points.
 * The matrix handle is passed in and out: zero asks for a new matrix, any other value is reused.
 * Buffers sharing a matrix must therefore be released before it.
 */
#include "render/exec/line_list_buffer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/d3d/d3d_constants.h"
#include "host/d3d/d3d_device.h"
#include "host/d3d/direct3d.h"
#include "host/d3d/host_viewport.h"
#include "platform/base/byte_io.h"
#include "support/memory_target_device.h"

namespace velmora {
namespace {

class LineListBufferTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(device, nullptr); }

    test::MemoryTargetDevice target;
    HostD3DDevice* device = target.device;
};

// One decoded header: a byte of opcode, a byte of item size and a 16-bit count.
struct Instruction {
    uint8_t opcode = 0, itemSize = 0;
    uint16_t count = 0;
    uint32_t offset = 0;  // of its first item, from the buffer start
};

std::vector<Instruction> Instructions(const uint8_t* data, const ExecuteData& execute) {
    std::vector<Instruction> out;
    uint32_t at = execute.instructionOffset;
    const uint32_t end = execute.instructionOffset + execute.instructionLength;
    while (at + 4 <= end) {
        Instruction i{data[at], data[at + 1], LoadU16LE(data + at + 2), at + 4};
        out.push_back(i);
        // Steps over the header and the items: 65,535 lines of 4 bytes move the walk on by 4 +
        // 262,140 = 262,144 bytes.
        at += 4 + uint32_t(i.itemSize) * i.count;
        if (i.opcode == D3DOP_EXIT) break;
    }
    return out;
}

// A wire grid of 200 x 200 points has 79,600 lines: more than one
// instruction's count, so they go out in two, the second taking up where the
// first stopped. The material handle sits where the offset says, and the
// device runs the buffer.
TEST_F(LineListBufferTest, LinesBeyondOneInstructionContinueInTheNext) {
    constexpr int kSide = 200;
    std::vector<LinePoint> points;
    std::vector<LineIndices> lines;
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c) {
            // The highest index is 199 * 200 + 199 = 39,999, which fits in 16 bits.
            const uint16_t v = uint16_t(r * kSide + c);
            points.push_back({float(c) * 0.01f, float(r) * 0.001f, float(r) * 0.01f});
            // Each point is joined to its right and its lower neighbour where there is one, which
            // gives 2 * 200 * 199 = 79,600 lines.
            if (c + 1 < kSide) lines.push_back({v, uint16_t(v + 1)});
            if (r + 1 < kSide) lines.push_back({v, uint16_t(v + kSide)});
        }
    ASSERT_EQ(lines.size(), 79600u);
    D3dMatrixHandle matrix = 0;
    uint32_t materialOffset = 0;
    HostExecuteBuffer* buffer = BuildLineListBuffer(device, points, lines, 0x4D, &matrix, &materialOffset);
    ASSERT_NE(buffer, nullptr);
    EXPECT_NE(matrix, 0u);
    EXPECT_EQ(buffer->Data().vertexCount, uint32_t(points.size()));
    // Vertices take 32 bytes each, so the instructions start at 40,000 * 32 = 1,280,000.
    EXPECT_EQ(buffer->Data().instructionOffset, uint32_t(points.size() * 32));

    ExecuteBufferDesc lock;
    ASSERT_EQ(buffer->Lock(&lock), kD3dOk);
    const uint8_t* data = static_cast<const uint8_t*>(lock.data);
    const uint8_t* last = data + (points.size() - 1) * 32;
    EXPECT_EQ(LoadF32LE(last), points.back().x);
    EXPECT_EQ(LoadF32LE(last + 4), points.back().y);
    EXPECT_EQ(LoadF32LE(last + 8), points.back().z);
    EXPECT_EQ(LoadU32LE(last + 16), 0xFFFFFFFFu);
    const std::vector<Instruction> is = Instructions(data, buffer->Data());
    ASSERT_EQ(is.size(), 6u);
    EXPECT_EQ(is[0].opcode, D3DOP_STATETRANSFORM);
    // A state item is the state's number followed by its value 4 bytes on.
    EXPECT_EQ(LoadU32LE(data + is[0].offset + 4), matrix);
    EXPECT_EQ(is[1].opcode, D3DOP_STATELIGHT);
    EXPECT_EQ(LoadU32LE(data + is[1].offset), uint32_t(D3DLIGHTSTATE_MATERIAL));
    // The offset counts from the start of the buffer and points at the value, so a caller can find
    // the material handle without walking the stream.
    EXPECT_EQ(materialOffset, is[1].offset + 4);
    EXPECT_EQ(LoadU32LE(data + materialOffset), 0x4Du);
    EXPECT_EQ(is[2].opcode, D3DOP_PROCESSVERTICES);
    EXPECT_EQ(LoadU32LE(data + is[2].offset + 8), uint32_t(points.size()));
    EXPECT_EQ(is[3].opcode, D3DOP_LINE);
    // The count field has 16 bits, so 65,535 is the most one instruction can hold; 14,065 lines
    // remain.
    EXPECT_EQ(is[3].count, 65535u);
    EXPECT_EQ(is[4].opcode, D3DOP_LINE);
    EXPECT_EQ(is[4].count, 79600u - 65535u);
    EXPECT_EQ(LoadU16LE(data + is[4].offset), lines[65535].first);
    EXPECT_EQ(LoadU16LE(data + is[4].offset + 2), lines[65535].second);
    // Item 14,064 is the last of the 14,065, each being two 16-bit indices.
    EXPECT_EQ(LoadU16LE(data + is[4].offset + 4 * 14064 + 2), lines.back().second);
    EXPECT_EQ(is[5].opcode, D3DOP_EXIT);
    // EXIT has no items, so the position after its header is also the end of the stream.
    EXPECT_EQ(is[5].offset, buffer->Data().instructionOffset + buffer->Data().instructionLength);
    buffer->Unlock();

    HostViewport* viewport = HostViewport::Create();
    ASSERT_EQ(device->AddViewport(viewport), kD3dOk);
    D3dViewport2Data view;
    view.width = 16;
    view.height = 16;
    ASSERT_EQ(viewport->SetViewport2(&view), kD3dOk);
    const D3dMatrix identity = D3dIdentityMatrix();
    ASSERT_EQ(device->SetMatrix(matrix, &identity), kD3dOk);
    EXPECT_EQ(device->Execute(buffer, viewport, D3DEXECUTE_CLIPPED), kD3dOk);
    device->DeleteViewport(viewport);
    viewport->Release();

    // A second buffer on the same matrix keeps it.
    const D3dMatrixHandle kept = matrix;
    // An empty line list is accepted, and so is a null pointer for the material offset.
    HostExecuteBuffer* again = BuildLineListBuffer(device, points, {}, 0x4D, &matrix, nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(matrix, kept);
    // Released on its own, because the first buffer still uses the matrix.
    again->Release();
    ReleaseLineListBuffer(buffer, matrix);
}

// Indices are 16 bits: no points, or more than 65,535, make no buffer.
TEST_F(LineListBufferTest, NoPointsOrTooManyMakeNoBuffer) {
    for (size_t count : {size_t(0), size_t(65536)}) {
        const std::vector<LinePoint> points(count);
        D3dMatrixHandle matrix = 0;
        EXPECT_EQ(BuildLineListBuffer(device, points, {{0, 1}}, 1, &matrix, nullptr), nullptr) << count;
        // On failure the handle stays zero, leaving the caller nothing to release.
        EXPECT_EQ(matrix, 0u) << count;
    }
    // The largest count accepted: its last index is 65,534.
    const std::vector<LinePoint> most(65535);
    D3dMatrixHandle matrix = 0;
    HostExecuteBuffer* buffer = BuildLineListBuffer(device, most, {{0, 65534}}, 1, &matrix, nullptr);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->Data().vertexCount, 65535u);
    ReleaseLineListBuffer(buffer, matrix);
}

}  // namespace
}  // namespace velmora
