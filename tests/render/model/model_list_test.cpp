/*
 * Exercises the linked list of models with its cursor, then the release of everything a model's
 * buffer records hold. The cursor index counts from 1, and 0 means there is no cursor. The list
 * tests use models on the stack and drop only their nodes, while the last test builds a heap model
 * by hand on a software device and hands it to DestroyModel.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/d3d/d3d_device.h"
#include "host/d3d/execute_buffer.h"
#include "render/model/model_list.h"
#include "render/model/model_records.h"
#include "render/texture/counted_array.h"

namespace velmora {
namespace {

// Collects the models in list order. First gives the model at the cursor, not the head of the
// list, so it follows each Next; Next returns 0 past the last node, which ends the loop and leaves
// the cursor unset.
std::vector<Model*> Walk(ModelList& list) {
    std::vector<Model*> seen;
    list.ResetCursor();
    for (int32_t index = list.cursorIndex; index != 0; index = list.Next()) {
        Model* model = nullptr;
        list.First(&model);
        seen.push_back(model);
    }
    return seen;
}

TEST(ModelListTest, AppendWalkAndPop) {
    ModelList list;
    Model a, b, c;
    Model* out = nullptr;
    EXPECT_EQ(list.First(&out), 0);  // empty: no cursor
    EXPECT_EQ(out, nullptr);
    ASSERT_TRUE(list.Append(&a));
    ASSERT_TRUE(list.Append(&b));
    ASSERT_TRUE(list.Append(&c));
    EXPECT_EQ(list.count, 3u);
    EXPECT_EQ(Walk(list), (std::vector<Model*>{&a, &b, &c}));
    EXPECT_EQ(list.cursorIndex, 0);

    // Next without a cursor starts on the first node.
    EXPECT_EQ(list.Next(), 1);
    EXPECT_EQ(list.Next(), 2);
    EXPECT_EQ(list.RemoveAtCursor(), 1);  // b goes; the cursor moves on to c
    // The index stays 2 although the node changed: c moved up into the place b had.
    EXPECT_EQ(list.First(&out), 2);
    EXPECT_EQ(out, &c);
    EXPECT_EQ(list.count, 2u);

    EXPECT_EQ(ListPopFront(&list), 1);  // a goes; c is now first, cursor index 1
    EXPECT_EQ(list.cursorIndex, 1);
    EXPECT_EQ(list.first, list.last);
    EXPECT_EQ(list.first->previous, nullptr);
    EXPECT_EQ(ListPopFront(&list), 1);
    EXPECT_EQ(ListPopFront(&list), 0);
    EXPECT_EQ(list.first, nullptr);
    EXPECT_EQ(list.last, nullptr);
    EXPECT_EQ(list.cursor, nullptr);
    EXPECT_EQ(list.cursorIndex, 0);
    EXPECT_EQ(list.count, 0u);
}

TEST(ModelListTest, RemoveByModel) {
    ModelList list;
    Model a, b;
    list.Append(&a);
    list.Append(&b);
    EXPECT_EQ(list.Remove(&a), 1);
    EXPECT_EQ(list.Remove(&a), 0);
    EXPECT_EQ(Walk(list), (std::vector<Model*>{&b}));
    // Drops the node of b, still listed here; the model itself lives on the stack.
    while (list.PopFront()) {
    }
}

TEST(ModelRecordsTest, DestroyingAModelReleasesBuffersMatricesAndKeys) {
    std::vector<uint16_t> pixels(8 * 8);
    // Eight pixels of two bytes make a row of 16 bytes, and the masks split each pixel 5-6-5.
    RasterTarget target{reinterpret_cast<uint8_t*>(pixels.data()), 16, 8, 8, 16, 0xF800, 0x07E0, 0x001F, nullptr};
    HostD3DDevice* device =
        HostD3DDevice::Create(D3dDeviceKind::kSoftwareRgb, std::make_unique<FixedTargetAccess>(target, nullptr, nullptr));
    ASSERT_NE(device, nullptr);
    auto* model = new Model;
    model->variantCount = 1;
    model->lodCount = 2;
    // One variant by two levels gives two slots; the second has no records and a null list.
    model->recordCounts = new uint32_t[2]{1, 0};
    model->recordLists = new BufferRecord*[2]{};
    BufferRecord* records = NewCountedArray<BufferRecord>(1);
    ASSERT_NE(records, nullptr);
    model->recordLists[0] = records;

    ExecuteBufferDesc desc;
    desc.flags = D3DDEB_BUFSIZE;
    desc.bufferSize = 180;
    HostExecuteBuffer* buffer = nullptr;
    ASSERT_EQ(device->CreateExecuteBuffer(&desc, &buffer), kD3dOk);
    buffer->AddRef();  // ours, to see the record drop its own
    records[0].handle.Set(buffer);
    records[0].parts = NewCountedArray<ModelPart>(2);
    records[0].partCount = 2;
    D3dMatrixHandle handle = 0;
    ASSERT_EQ(device->CreateMatrix(&handle), kD3dOk);
    // Only the second part gets a matrix and keys, so the release meets both a bare part and a
    // filled one.
    records[0].parts[1].matrixHandle = handle;
    records[0].parts[1].device = device;
    records[0].parts[1].keys = new PartKey[2];
    records[0].parts[1].keyCount = 2;
    // Two chained nodes, so the release has to follow next.
    records[0].patches = new TexturePatchNode{1, 2, nullptr, new TexturePatchNode{}};
    EXPECT_EQ(records[0].parts[0].channel, kPartChannelUnset);

    ReleaseBufferRecord(&records[0]);
    EXPECT_EQ(records[0].handle.marker, kReleasedExecuteBufferMarker);
    EXPECT_EQ(records[0].parts, nullptr);
    EXPECT_EQ(records[0].patches, nullptr);
    D3dMatrix m;
    EXPECT_NE(device->GetMatrix(handle, &m), kD3dOk);  // the matrix handle was deleted
    // Creation gave one reference and AddRef a second. The record dropped one, so this call takes
    // the count from 1 to 0.
    EXPECT_EQ(buffer->Release(), 0u);

    DestroyModel(model);  // the released record is released again harmlessly
    // The device goes last because the parts delete their matrices through it.
    device->Release();
}

}  // namespace
}  // namespace velmora
