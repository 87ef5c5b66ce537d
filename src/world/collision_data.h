// Turning placed world objects into things that collide: the three model
// banks' collision data (height grids built by the colliders), and the
// collision shape each structure, mountain, ore field, ledge and jump gate
// gets when it is activated.
#pragma once

#include <cstdint>
#include <memory>

#include "world/model_manager.h"

namespace velmora {

struct Model;
struct ModelInstance;
struct WorldObject;
struct WorldCollider;

// Registers every valid buffer of the model's lowest level of detail in the
// bank, placed at the identity (world loading, once per model type).
void AddModelToBank(ModelManager* bank, Model* model);
// Builds every bank entry's collision data, then gives each placed
// structure, mountain, ore and ledge shape its model's data and owner.
void PrepareWorldCollision(ModelManager* structureBank, ModelManager* mountainBank, ModelManager* ledgeBank);

// The shapes activation makes; each puts the new collider (or null) in out.
void MakeStructureShape(ModelManager* bank, ModelInstance* instance, WorldCollider** out, WorldObject* object);
void MakeMountainShape(ModelManager* bank, ModelInstance* instance, float height, WorldCollider** out,
                       WorldObject* oreObject);
void MakeLedgeShape(ModelManager* bank, ModelInstance* instance, float height, WorldCollider** out);
void MakeJumpGate(ModelInstance* instance, WorldCollider** out, float height, WorldObject* object);

// The height grid's sizing from a bank entry: cells along the placed
// model's longer side (at most mostCells when that is not 0; at least one)
// and the model-space cell size; the height scale converts the world
// height factor into model units.
struct GridParams {
    float cellSize = 0.0f;
    float heightScale = 0.0f;
    int32_t cells = 0;
};
GridParams ComputeGridParams(const ShapeEntry& entry, float cellFactor, float heightFactor, int32_t mostCells);

// The banks' build callbacks.
std::unique_ptr<HeightGrid> BuildStructureGrid(const ShapeEntry& entry);
std::unique_ptr<HeightGrid> BuildMountainGrid(const ShapeEntry& entry);
std::unique_ptr<HeightGrid> BuildLedgeGrid(const ShapeEntry& entry);

}  // namespace velmora
