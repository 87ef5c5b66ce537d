// The scene's per-game defaults and the small services other parts call:
// the material used where a model names none, the level-of-detail
// distances, the editor's Z clear of the view, and the reset of cached
// vertex colours after a render setting changed.
#pragma once

#include <cstdint>

#include "host/d3d/d3d_constants.h"
#include "host/d3d/d3d_types.h"

namespace velmora {

// The material used where a model names none.
extern D3dMaterialData DefaultMaterial;

// The twelve base distances of the scene's level of detail, four rows of
// (near, middle, far limit), and the factors of its coarser and finer
// distance sets (the model detail option chooses one of the three).
extern const float kSceneLodBaseDistances[12];
inline constexpr float kSceneLodCoarseFactor = 0.7f, kSceneLodFineFactor = 1.5f;

// At every game start: DefaultMaterial (white diffuse and ambient, ramp 4
// with Gouraud shading, else 1), SceneLod from the base distances, and the
// fortress drawing's state blocks recorded from the device.
void InitSceneDefaults();
// Clears the Z-buffer of ViewRect through the main viewport; the Clear's
// result (an error without a viewport).
D3dResult ClearViewZBuffer();
// In the builder or a game only: fortress mesh records, the vertex colours
// of the world objects (filter kind 5) and the ground patch cache are reset.
void ResetSceneVertexFog();
// The render-pass count and the sky's detail switch of the ground and fog
// quality option.
extern int32_t SceneRenderPasses;
extern uint8_t SkyDetail;
inline void DrawObjectListKind5() { ResetSceneVertexFog(); }

}  // namespace velmora
