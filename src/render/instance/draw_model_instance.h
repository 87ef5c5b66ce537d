// Drawing a model instance: the level of detail by distance (with fallback
// to coarser variants and levels), part animation from keyframes, part
// matrices handed to the device, execute buffers patched only when
// something must change in them (animated textures, fog colours, own
// colours) and executed on the main viewport.
#pragma once

#include <cstdint>

namespace velmora {

class DrawingInputs;
struct Matrix4;
struct ModelInstance;
struct ModelPart;
struct FogController;

// 1: instances with own colours have them copied into their buffers.
// Global: switched by the scene around the passes that want them.
extern int32_t InstanceColoursOn;

// draw 0 updates every matrix (the device's part matrices too) without
// executing; top != 0 takes the highest level of variant row 0 whatever the
// distance. 1, or 0 when locking a buffer failed.
int32_t DrawModelInstance(ModelInstance* instance, int32_t draw, int32_t top);

// Adds to `inputs` what DrawModelInstance(instance, 1, 0) reads of the
// instance: its model, placement and parent, damage row and animation
// times, and its look (below). What every instance's drawing reads alike is
// added once by AppendInstanceSceneInputs.
void AppendInstanceDrawInputs(const ModelInstance& instance, DrawingInputs& inputs);
// The instance's look alone: its ground radius, brightness, cached fog
// positions and own colours (for an owner that places the model, matrices,
// row and times into its instance afresh at every draw).
void AppendInstanceLookInputs(const ModelInstance& instance, DrawingInputs& inputs);
// What the drawing of every instance reads: the camera, the levels of
// detail, whether own colours are used, the fog and the render viewport.
void AppendInstanceSceneInputs(DrawingInputs& inputs);

// World and camera matrices of the instance and its level: lod -1 (beyond
// the far limit) .. LOD count - 1; row = variant x LOD count.
void ModelLodSelect(ModelInstance* instance, int32_t* lod, int32_t* row, Matrix4* camera);

// The part's local matrix from its current key at times[channel]; hidden
// is 1 when that key hides the record.
void AnimatePart(ModelPart* part, const float* times, int32_t* hidden);

// The world position of the first part with this id in the highest level
// (matrices updated first). 1, or 0 without model, with id 0 or no such part.
int32_t GetAttachedPartPosition(ModelInstance* instance, int32_t partId, float out[3]);
// The name the unit code knows it by.
inline int32_t DrawAttachedModel(ModelInstance* instance, int32_t partId, float out[3]) {
    return GetAttachedPartPosition(instance, partId, out);
}

// The frame of an animated texture: integer part of time / frameTime modulo
// frameCount; 0 when the frame time is not a positive finite number, the
// time is negative or not finite, or there are no frames.
int32_t TextureAnimationFrame(float time, float frameTime, int32_t frameCount);

// Fog colours for the vertices (32 bytes each, colour at 16, specular at 20)
// from cached positions: at most min(vertexCount, positionCount) vertices.
// Returns how many were written.
uint32_t PatchFogColours(uint8_t* vertices, uint32_t vertexCount, const float* positions, uint32_t positionCount,
                         const Matrix4& camera, const FogController& fog);
// Own colours into the colour words of vertices 0, 1, ...: at most
// min(vertexCount, colourCount). Returns how many were written.
uint32_t PatchOwnColours(uint8_t* vertices, uint32_t vertexCount, const uint32_t* colours, uint32_t colourCount);

}  // namespace velmora
