// Execute buffers of test shapes on a software device, handed out as
// model buffer handles, plus the capture of the colliders' information
// messages.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/exec/execute_buffer_handle.h"
#include "support/execute_buffer_upload.h"
#include "support/fort/cpu_meshes.h"
#include "world/collider_messages.h"

namespace velmora::test {

// A square pyramid without a base (a mountain's open surface): base half
// size h on y = 0 around (cx, cz), apex at `height`.
inline ExecuteBufferWriter OpenPyramidMesh(float h, float height, float cx = 0.0f, float cz = 0.0f) {
    ExecuteBufferWriter w;
    w.ProcessVertices(0, 0, 0, 5);
    const uint16_t a = w.AddLitVertex(cx - h, 0, cz - h, 0xFF808080u);
    const uint16_t b = w.AddLitVertex(cx + h, 0, cz - h, 0xFF808080u);
    const uint16_t c = w.AddLitVertex(cx + h, 0, cz + h, 0xFF808080u);
    const uint16_t d = w.AddLitVertex(cx - h, 0, cz + h, 0xFF808080u);
    const uint16_t top = w.AddLitVertex(cx, height, cz, 0xFF808080u);
    w.Triangles({{a, b, top}, {b, c, top}, {c, d, top}, {d, a, top}});
    w.Exit();
    return w;
}

struct CapturedInformation {
    std::string text, caption;
};
inline std::vector<CapturedInformation>& CapturedColliderInformation() {
    static std::vector<CapturedInformation> captured;
    return captured;
}

class MeshFixture : public ::testing::Test {
protected:
    void SetUp() override {
        CapturedColliderInformation().clear();
        SetColliderInformationHook([](const char* text, const char* caption) {
            CapturedColliderInformation().push_back({text, caption});
        });
    }
    void TearDown() override {
        SetColliderInformationHook(nullptr);
        for (ExecuteBufferHandle& h : handles) h.Release();
    }
    ExecuteBufferHandle Handle(const ExecuteBufferWriter& shape) {
        ExecuteBufferHandle h;
        HostExecuteBuffer* b = UploadExecuteBuffer(meshes.Device(), shape);
        EXPECT_NE(b, nullptr);
        h.Set(b);
        handles.push_back(h);
        return h;
    }
    int Messages(const std::string& text) const {
        int n = 0;
        for (const CapturedInformation& c : CapturedColliderInformation())
            if (c.text == text && c.caption == "MtnCollide") ++n;
        return n;
    }

    CpuMeshProvider meshes;
    std::vector<ExecuteBufferHandle> handles;
};

}  // namespace velmora::test
