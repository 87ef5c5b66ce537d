// Models made in memory for the collision tests: one variant, one level
// of detail, one buffer record whose vertices the instruction stream places
// through the record's part matrix, as loaded models are placed. The
// meshes live on a software device; ShapeModels owns models, buffers and
// matrix handles.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/d3d/d3d_constants.h"
#include "host/d3d/d3d_device.h"
#include "render/model/model_records.h"
#include "support/execute_buffer_upload.h"
#include "support/execute_buffer_writer.h"
#include "support/fort/cpu_meshes.h"

namespace velmora::test {

struct Corner {
    float x, y, z;
};

class ShapeModels {
public:
    ~ShapeModels() {
        for (auto& m : models_) {
            for (BufferRecord& r : m->records) r.handle.Release();
            if (meshes_.Device()) meshes_.Device()->DeleteMatrix(m->part.matrixHandle);
        }
    }

    // A model of the given vertices and triangles; null when the device
    // refuses a buffer or a matrix.
    Model* Make(const std::string& name, const std::vector<Corner>& vertices,
                const std::vector<std::array<uint16_t, 3>>& triangles) {
        auto m = std::make_unique<Made>();
        HostD3DDevice* device = meshes_.Device();
        if (!device || device->CreateMatrix(&m->part.matrixHandle) != kD3dOk) return nullptr;
        ExecuteBufferWriter w;
        w.StateTransform({{D3DTRANSFORMSTATE_WORLD, m->part.matrixHandle}});
        w.ProcessVertices(1, 0, 0, uint32_t(vertices.size()));
        for (const Corner& c : vertices) w.AddLitVertex(c.x, c.y, c.z, 0xFF808080u);
        for (const auto& t : triangles) w.Triangles({t});
        w.Exit();
        m->records.resize(1);
        m->records[0].handle.Set(UploadExecuteBuffer(device, w));
        if (!m->records[0].handle.buffer) return nullptr;
        m->part.device = device;
        m->part.parentMatrix = &m->model.rootMatrix;
        m->records[0].partCount = 1;
        m->records[0].parts = &m->part;
        m->records[0].vertexCount = uint32_t(vertices.size());
        m->name = name;
        m->model.name = m->name.data();
        m->model.variantCount = 1;
        m->model.lodCount = 1;
        m->counts[0] = 1;
        m->lists[0] = m->records.data();
        m->model.recordCounts = m->counts;
        m->model.recordLists = m->lists;
        models_.push_back(std::move(m));
        return &models_.back()->model;
    }
    // A box from lo to hi (8 corners, 12 triangles).
    Model* Box(const std::string& name, Corner lo, Corner hi) {
        std::vector<Corner> v;
        for (int k = 0; k < 8; ++k)
            v.push_back({k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z});
        return Make(name, v,
                    {{0, 1, 3}, {0, 3, 2}, {4, 6, 7}, {4, 7, 5}, {0, 4, 5}, {0, 5, 1},
                     {2, 3, 7}, {2, 7, 6}, {0, 2, 6}, {0, 6, 4}, {1, 5, 7}, {1, 7, 3}});
    }
    // A square pyramid: base half size h on y = 0 round the origin, apex at
    // `height`.
    Model* Pyramid(const std::string& name, float h, float height) {
        return Make(name, {{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}, {0, height, 0}},
                    {{0, 4, 1}, {1, 4, 2}, {2, 4, 3}, {3, 4, 0}, {0, 1, 2}, {0, 2, 3}});
    }
    HostD3DDevice* Device() const { return meshes_.Device(); }

private:
    struct Made {
        Model model;
        std::string name;
        ModelPart part;
        std::vector<BufferRecord> records;
        uint32_t counts[1] = {};
        BufferRecord* lists[1] = {};
        ~Made() {
            // The records' parts are this record's own; nothing for the
            // model's deleter to free.
            for (BufferRecord& r : records) r.parts = nullptr;
            model.name = nullptr;
            model.recordCounts = nullptr;
            model.recordLists = nullptr;
        }
    };
    CpuMeshProvider meshes_;
    std::vector<std::unique_ptr<Made>> models_;
};

}  // namespace velmora::test
