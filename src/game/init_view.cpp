/*
 * Records the scene's size and, when a device exists, prepares its transforms and binds the view
 * to them.
 */
#include "game/init_view.h"

#include "game/device_transforms.h"
#include "render/framework/d3d_app.h"
#include "render/math/view_matrices.h"
#include "render/framework/scene_values.h"

namespace velmora {

bool InitView(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    SceneViewWidth = width;
    SceneViewHeight = height;
    // A new device gets the game's matrices and render states.
    D3DAppInfo* info = D3DAppGetInfo();
    // Having no device is not a failure: the size is kept and the result is true.
    if (info && info->device) {
        if (!PrepareDeviceTransforms(info->device, info->viewport)) return false;
        // Bound only after the preparation succeeded.
        SetViewBinding({info->device, info->viewport, DeviceViewHandle(), DeviceProjectionHandle(),
                        DeviceViewTransformHandle()});
    }
    return true;
}

}  // namespace velmora
