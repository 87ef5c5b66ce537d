/*
 * Holds the camera's matrices and passes them to the device. BuildViewMatrix and
 * UpdateViewParameters rewrite the global matrices and load them into the handles in gBinding, so
 * SetViewBinding must come first for the device to receive them. ApplyViewMatrix executes a small
 * buffer that selects a matrix handle as the view transform; the buffer is made on first use and
 * kept between frames.
 */
#include "render/math/view_matrices.h"

#include <cstring>

#include "platform/base/byte_io.h"
#include "render/math/matrix_builders.h"

namespace velmora {

Matrix4 CombinedMatrix = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
Matrix4 ViewMatrix = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 500.0f, 1}};
Matrix4 ProjectionMatrix = {{2.0f, 0, 0, 0, 0, 2.0f, 0, 0, 0, 0, 1.0f, 1.0f, 0, 0, -0.5f, 0}};

namespace {

// The camera is one per program, like the device it feeds; these hold where
// its matrices go and the binding buffer between frames.
ViewBinding gBinding;
HostExecuteBuffer* gViewBuffer = nullptr;

// Scratch matrices of the view builder (identity outside the elements set).
Matrix4 gViewT = kIdentityMatrix4;
Matrix4 gViewRx = kIdentityMatrix4;
Matrix4 gViewRy = kIdentityMatrix4;

void LoadMatrix(D3dMatrixHandle handle, const Matrix4& m) {
    // Without a device or handle the load is skipped, while the caller's global matrix is already
    // up to date.
    if (gBinding.device == nullptr || handle == 0) return;
    D3dMatrix d;
    std::memcpy(d.m, m.m, sizeof d.m);
    gBinding.device->SetMatrix(handle, &d);
}

}  // namespace

void SetViewBinding(const ViewBinding& binding) {
    // The buffer came from the old device, so it is released before the binding moves to another
    // one.
    if (binding.device != gBinding.device) ReleaseViewTransformBuffer();
    gBinding = binding;
}

const ViewBinding& GetViewBinding() { return gBinding; }

void BuildViewMatrix(const float eye[3], const float angles[2]) {
    // The view undoes the camera's placement: move by minus the eye, then turn back about y and
    // then x. With eye (0, 0, -500) and no turn, the world origin lands at z = 500.
    gViewT.m[12] = -eye[0];
    gViewT.m[13] = -eye[1];
    gViewT.m[14] = -eye[2];
    SetRotationX(&gViewRx, -angles[0]);
    SetRotationY(&gViewRy, -angles[1]);
    MultiplyMatrix4x4(&gViewT, &gViewRy, &ViewMatrix);
    MultiplyMatrix4x4(&ViewMatrix, &gViewRx, &ViewMatrix);
    LoadMatrix(gBinding.viewHandle, ViewMatrix);
}

void UpdateViewParameters(const float centre[2], const float scale[2], float a, float n, float f) {
    float* p = ProjectionMatrix.m;
    p[0] = scale[0];
    p[5] = -scale[1];
    // Multiplied by z and then divided by w = z * a / n, this leaves centre[0] itself, so the
    // shift is the same at every depth.
    p[8] = a * centre[0] / n;
    p[9] = a * centre[1] / n;
    // Maps depth n to 0 and f to 1 after the division by w; n must not be 0 nor equal f. Example:
    // a = 1, n = 1, f = 2 give p[10] = 2, p[11] = 1, p[14] = -2, so z = 1 yields 0 / 1 and z = 2
    // yields 2 / 2.
    p[10] = f * a / (n * (f - n));
    p[11] = a / n;
    p[14] = -f * a / (f - n);
    LoadMatrix(gBinding.projectionHandle, ProjectionMatrix);
}

int CreateViewTransformBuffer(HostDirect3D* direct3d, HostD3DDevice* device, D3dMatrixHandle handle) {
    (void)direct3d;  // execute buffers come from the device here
    if (device == nullptr) return 0;
    // At most one buffer is held. If a step below fails, none is left and the next ApplyViewMatrix
    // tries again.
    ReleaseViewTransformBuffer();
    ExecuteBufferDesc desc;
    desc.flags = D3DDEB_BUFSIZE;
    desc.bufferSize = 16;
    HostExecuteBuffer* buffer = nullptr;
    if (device->CreateExecuteBuffer(&desc, &buffer) != kD3dOk) return 0;
    ExecuteBufferDesc lock;
    if (buffer->Lock(&lock) != kD3dOk) {
        buffer->Release();
        return 0;
    }
    uint8_t* p = static_cast<uint8_t*>(lock.data);
    std::memset(p, 0, 16);
    // A 4-byte instruction header (opcode, operand size 8, count 1), one 8-byte pair of state and
    // matrix handle, then a 4-byte exit instruction: 16 bytes in all.
    p[0] = D3DOP_STATETRANSFORM;
    p[1] = 8;
    StoreU16LE(p + 2, 1);
    StoreU32LE(p + 4, D3DTRANSFORMSTATE_VIEW);
    StoreU32LE(p + 8, handle);
    p[12] = D3DOP_EXIT;
    if (buffer->Unlock() != kD3dOk) {
        buffer->Release();
        return 0;
    }
    ExecuteData data;
    data.instructionOffset = 0;
    data.instructionLength = 16;
    if (buffer->SetExecuteData(&data) != kD3dOk) {
        buffer->Release();
        return 0;
    }
    // Stored only after each step has succeeded; the failure paths above release the buffer
    // themselves.
    gViewBuffer = buffer;
    return 1;
}

void ApplyViewMatrix() {
    // Creation runs only when no buffer exists. It returns 0 without a device, and then nothing is
    // executed.
    if (gViewBuffer == nullptr &&
        !CreateViewTransformBuffer(nullptr, gBinding.device,
                                   gBinding.boundHandle ? gBinding.boundHandle : gBinding.viewHandle))
        return;
    if (gBinding.device && gBinding.viewport)
        gBinding.device->Execute(gViewBuffer, gBinding.viewport, D3DEXECUTE_CLIPPED);
}

void ReleaseViewTransformBuffer() {
    if (gViewBuffer) {
        gViewBuffer->Release();
        // The null makes a second release harmless and tells ApplyViewMatrix to build a new
        // buffer.
        gViewBuffer = nullptr;
    }
}

HostExecuteBuffer* ViewTransformBuffer() { return gViewBuffer; }

}  // namespace velmora
