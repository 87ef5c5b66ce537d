// The camera's matrices and their binding to the 3D device.
//
// ViewMatrix and ProjectionMatrix are the camera state every renderer part
// reads; rebuilding either also loads it into its device matrix handle. The
// view-binding buffer is a tiny execute buffer that binds the view handle
// to the device's view transform, run once per frame by ApplyViewMatrix.
#pragma once

#include "host/d3d/d3d_device.h"
#include "host/d3d/direct3d.h"
#include "host/d3d/execute_buffer.h"
#include "render/math/matrix4.h"

namespace velmora {

// The camera's view matrix: identity with element 14 = 500 at start.
//
// The device's VIEW transform reads identity for the whole frame: model
// parts, fortress meshes and overlay batches hand the device WORLD matrices
// that already hold the camera (x ViewMatrix), and the ground comes
// pre-transformed. So BuildViewMatrix loads ViewMatrix only into the first
// handle (for the code that wants the camera matrix on the device), and
// ApplyViewMatrix binds the identity handle. The fortress shadow, which
// gives world positions under an identity WORLD, loads its own world handle
// with the view matrix.
extern Matrix4 ViewMatrix;
// Elements 0 = 2, 5 = 2, 10 = 1, 11 = 1, 14 = -0.5 at start, others 0.
extern Matrix4 ProjectionMatrix;
// View x projection, rebuilt by the player view at each full update.
extern Matrix4 CombinedMatrix;

// Where the camera matrices go: the device, the main viewport the binding
// buffer runs in, and the two matrix handles (created at game start by the
// renderer set-up). Any of them may be null/0; then that step is skipped.
struct ViewBinding {
    HostD3DDevice* device = nullptr;
    HostViewport* viewport = nullptr;
    D3dMatrixHandle viewHandle = 0;
    D3dMatrixHandle projectionHandle = 0;
    // The handle ApplyViewMatrix binds to VIEW (0: viewHandle).
    D3dMatrixHandle boundHandle = 0;
};
void SetViewBinding(const ViewBinding& binding);
const ViewBinding& GetViewBinding();

// ViewMatrix = T(-eye) x Ry(-angles[1]) x Rx(-angles[0]); then loaded into
// the view handle.
void BuildViewMatrix(const float eye[3], const float angles[2]);

// Rewrites elements 0, 5, 8, 9, 10, 11 and 14 of ProjectionMatrix (others
// keep their values) and loads it into the projection handle. With a = n it
// is a perspective matrix with w = view z, depth 0 at near and 1 at far, and
// y flipped for the screen.
void UpdateViewParameters(const float centre[2], const float scale[2], float a, float nearZ, float farZ);

// Builds the view-binding buffer: {STATETRANSFORM, 8, 1} {VIEW, handle}
// {EXIT, 0, 0}; 16 bytes. Returns 1, or 0 when any device call fails.
int CreateViewTransformBuffer(HostDirect3D* direct3d, HostD3DDevice* device, D3dMatrixHandle handle);
// Runs the view-binding buffer on the main viewport (creating it on first use).
void ApplyViewMatrix();
// Releases the view-binding buffer (game end, device re-creation).
void ReleaseViewTransformBuffer();
HostExecuteBuffer* ViewTransformBuffer();

}  // namespace velmora
