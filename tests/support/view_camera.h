// The camera of the screen-rectangle tests: 100 units behind the origin,
// looking along +z, on a 640 x 480 3D view (scale 2, near 1, far 1000).
//
// Header only: the test programs that include it link the view matrices.
#pragma once

#include "gameui/view_size_state.h"
#include "platform/trig/vector_math.h"
#include "render/math/view_matrices.h"

namespace velmora::test {

class CameraBehindOrigin {
public:
    CameraBehindOrigin() = default;
    ~CameraBehindOrigin() { Restore(); }
    CameraBehindOrigin(const CameraBehindOrigin&) = delete;
    CameraBehindOrigin& operator=(const CameraBehindOrigin&) = delete;

    // Keeps the view matrices and the 3D view's rectangle, then places the
    // camera.
    void Place() {
        Restore();
        combined_ = CombinedMatrix;
        view_ = ViewMatrix;
        projection_ = ProjectionMatrix;
        rect_ = TheView3DRect;
        placed_ = true;
        const float eye[3] = {0.0f, 0.0f, -100.0f};
        const float angles[2] = {0.0f, 0.0f};
        BuildViewMatrix(eye, angles);
        const float centre[2] = {0.0f, 0.0f}, scale[2] = {2.0f, 2.0f};
        UpdateViewParameters(centre, scale, 1.0f, 1.0f, 1000.0f);
        MultiplyMatrices(CombinedMatrix, ViewMatrix, ProjectionMatrix);
        TheView3DRect.left = 0, TheView3DRect.top = 0, TheView3DRect.right = 639, TheView3DRect.bottom = 479;
    }
    // Puts back what Place kept (also done when the object goes).
    void Restore() {
        if (!placed_) return;
        CombinedMatrix = combined_;
        ViewMatrix = view_;
        ProjectionMatrix = projection_;
        TheView3DRect = rect_;
        placed_ = false;
    }

private:
    bool placed_ = false;
    Matrix4 combined_, view_, projection_;
    View3DRect rect_;
};

}  // namespace velmora::test
