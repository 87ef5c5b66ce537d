/*
 * Builds small models by hand on a software device that draws into an 8 x 8 image of 16-bit
 * pixels. Make fills the wanted slots and keeps each model in a list, from which the destructor
 * frees them. VertexColour then reads a colour straight from a record's execute buffer.
 */
#include "instance_fixture.h"

#include <cstring>

#include "host/d3d/execute_buffer.h"
#include "render/texture/counted_array.h"
#include "support/execute_buffer_upload.h"

namespace velmora::test {

HandModels::HandModels() {
    pixels_.assign(8 * 8, 0);
    // A row is 16 bytes: 8 pixels of 2 bytes.
    RasterTarget t{reinterpret_cast<uint8_t*>(pixels_.data()), 16, 8, 8, 16, 0xF800, 0x07E0, 0x001F, nullptr};
    access_ = std::make_unique<FixedTargetAccess>(t, nullptr, nullptr);
    device_ = HostD3DDevice::Create(D3dDeviceKind::kSoftwareRgb, access_.get());
}

HandModels::~HandModels() {
    // The models' records hold execute buffers made on the device, so the models go before the
    // device reference does.
    for (Model* m : models_) DestroyModel(m);
    if (device_) device_->Release();
}

Model* HandModels::Make(int16_t variants, int16_t lods, std::vector<bool> present, uint32_t vertices) {
    auto* model = new Model;
    model->variantCount = variants;
    model->lodCount = lods;
    model->lodRow = 0;
    const uint32_t slots = model->SlotCount();
    // The zeroed arrays give a skipped slot a count of 0 and a null list.
    model->recordCounts = new uint32_t[slots]();
    model->recordLists = new BufferRecord*[slots]();
    for (uint32_t s = 0; s < slots; ++s) {
        // A non-empty present needs an entry for every slot.
        if (!present.empty() && !present[s]) continue;
        ExecuteBufferWriter w;
        // Vertex v lies at (v, 0, 0), so a position read back tells which vertex it came from.
        for (uint32_t v = 0; v < vertices; ++v) w.AddLitVertex(float(v), 0, 0, 0);
        w.Exit();
        BufferRecord* records = NewCountedArray<BufferRecord>(1);
        records[0].handle.Set(UploadExecuteBuffer(device_, w));
        records[0].vertexCount = vertices;
        records[0].parts = NewCountedArray<ModelPart>(1);
        records[0].partCount = 1;
        // This points into the model itself, which must stay at its address.
        records[0].parts[0].parentMatrix = &model->rootMatrix;
        model->recordLists[s] = records;
        model->recordCounts[s] = 1;
    }
    models_.push_back(model);
    return model;
}

uint32_t HandModels::VertexColour(const Model* model, int32_t slot, uint32_t vertex) {
    const BufferRecord& r = model->recordLists[slot][0];
    uint32_t c = 0;
    // Vertices are 32 bytes with the colour at byte 16: vertex 2's colour starts at byte 80.
    std::memcpy(&c, r.handle.buffer->Bytes() + vertex * 32 + 16, 4);
    return c;
}

}  // namespace velmora::test
