// Hand-built models for the drawing tests: a grid of variants by levels in
// which each present slot holds one record with one part and a small
// execute buffer on a software device, so that which record a draw picked
// shows in the colour it patched.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/d3d/d3d_device.h"
#include "host/d3d/render_target_access.h"
#include "render/model/model_records.h"

namespace velmora::test {

class HandModels {
public:
    HandModels();
    ~HandModels();

    // A model of variants x lods slots; present[i] says whether slot i has a
    // record (all when empty). Each record's buffer has `vertices` vertices
    // of colour 0.
    Model* Make(int16_t variants, int16_t lods, std::vector<bool> present = {}, uint32_t vertices = 3);
    // The colour word of a vertex of the slot's first record.
    static uint32_t VertexColour(const Model* model, int32_t slot, uint32_t vertex = 0);
    HostD3DDevice* Device() const { return device_; }

private:
    std::vector<uint16_t> pixels_;
    std::unique_ptr<FixedTargetAccess> access_;
    HostD3DDevice* device_ = nullptr;
    std::vector<Model*> models_;
};

}  // namespace velmora::test
