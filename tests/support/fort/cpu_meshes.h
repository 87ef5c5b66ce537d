// Model geometry for tests, built on the CPU: execute buffers of simple
// shapes (a cube, a pyramid, two peaks) on a software 3D device, for tests
// that work on execute buffers directly (colliders, height grids). Tests
// that need loaded models write model files instead (model_folder.h).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/execute_buffer_writer.h"

namespace velmora {
class HostDirect3D;
class HostD3DDevice;
class HostExecuteBuffer;
class FixedTargetAccess;
}  // namespace velmora

namespace velmora::test {

// An axis-aligned cube of half size h centred on the origin: 8 vertices,
// 12 triangles.
ExecuteBufferWriter CubeMesh(float h);
// A square pyramid with base half size h on y = 0 and its apex at height
// `height`: 5 vertices, 6 triangles (4 sides, 2 for the base).
ExecuteBufferWriter PyramidMesh(float h, float height);
// Two such pyramids side by side on the x axis, centres at -h and +h,
// heights `left` and `right`: 10 vertices, 12 triangles.
ExecuteBufferWriter TwoPeaksMesh(float h, float left, float right);

// A software device and the shapes uploaded onto it, kept by name.
class CpuMeshProvider {
public:
    CpuMeshProvider();
    ~CpuMeshProvider();
    CpuMeshProvider(const CpuMeshProvider&) = delete;
    CpuMeshProvider& operator=(const CpuMeshProvider&) = delete;

    // Uploads the shape under the name (a name may carry several buffers).
    bool Add(const std::string& name, const ExecuteBufferWriter& shape);
    HostD3DDevice* Device() const { return device_; }

private:
    std::vector<uint16_t> pixels_;
    std::unique_ptr<FixedTargetAccess> access_;
    HostDirect3D* d3d_ = nullptr;
    HostD3DDevice* device_ = nullptr;
    std::map<std::string, std::vector<HostExecuteBuffer*>> meshes_;
};

}  // namespace velmora::test
