// A drawable placement of a model, owned by the object that shows it (a
// fortress part, a unit, an effect, a world object).
#pragma once

#include <cstdint>

#include "render/math/matrix4.h"

namespace velmora {

struct Model;
class CellSet;

constexpr int kInstanceChannelCount = 17;

struct ModelInstance {
    Matrix4 local = kIdentityMatrix4;   // the placement
    const Matrix4* parent = nullptr;    // world = local x parent; null = none
    Matrix4 world = kIdentityMatrix4;   // rewritten by every draw
    int8_t variant = 0;                 // 3 or more: the damaged row
    Model* model = nullptr;
    float channelTimes[kInstanceChannelCount] = {};  // written by the owner
    // With a ground radius the distance is measured horizontally from the
    // radius; a square of 0 uses the full camera distance.
    float groundRadius = 0.0f;
    float groundRadiusSq = 0.0f;
    // The radius of the sphere round the model's vertices (the world's
    // structure scans and collision set-up read it).
    float sphereRadius = 0.0f;
    // World positions of the model's vertices for per-vertex fog (x, y, z
    // per vertex), owned; null = none.
    float* cachedPositions = nullptr;
    uint32_t cachedPositionCount = 0;
    // The sectors the placed model touches (world objects only); owned, and
    // freed by the world code that made it.
    CellSet* cells = nullptr;
    // How bright the instance is drawn: 1 as its model is coloured; below
    // 1 its vertex colours are scaled by it for its own draws and the
    // texture is modulated by them (a worn world object). Set by its owner.
    float brightness = 1.0f;
    // Own vertex colours (used while InstanceColoursOn is set); not owned.
    const uint32_t* ownColours = nullptr;
    uint32_t ownColourCount = 0;

    ModelInstance() = default;
    ~ModelInstance();
    ModelInstance(const ModelInstance&) = delete;
    ModelInstance& operator=(const ModelInstance&) = delete;

    // Caches the model-space positions of the vertices of the first valid
    // buffer of the model's highest level, which the depth fog reads every
    // draw. 1 on success, 0 without model, valid buffer or memory.
    static int32_t CacheVertexPositions(ModelInstance* instance);
    // Frees the cached positions.
    static void FreeVertexPositions(ModelInstance* instance);
    // Every vertex of every valid buffer of the model gets specular 0 and,
    // unless its record is translucent, colour white (after the fog or the
    // render setting changed). 1.
    static int32_t ResetVertexFog(ModelInstance* instance);
};

}  // namespace velmora
