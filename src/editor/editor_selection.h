// What the editor does to the placed world objects: placing, selecting,
// moving, turning and scaling the selection with the grid and angle snaps,
// duplicating, copying or moving into another layer, deleting, parent links
// and copying one object's attributes to the others.
#pragma once

#include <cstdint>

namespace velmora {

struct WorldObject;
struct Model;

// The model of a model type, loaded on first use (null when none).
Model* EditorModelOf(int32_t modelType);

// Rebuilds an object's matrix and collision data after its position,
// rotation or scale changed.
void RefreshWorldObject(WorldObject* object);

// Rectangle selection from the drag start to the mouse (see the source).
int32_t SelectWorldObjectsInRect(int32_t select);

// commit 0 shows the change (matrices only), 1 stores it.
void MoveSelection(const float delta[3], int32_t commit);
void RotateSelection(const float angles[3], int32_t commit);
void ScaleSelection(const float factors[3], int32_t commit);
// The change of the current transform mode, snapped as it is applied.
void ApplyModeChange(const float change[3], int32_t commit);
// Ends an active transform drag with the identity change.
void CancelEditorDrag();

void DuplicateSelection();
void CopySelectionToLayer(int32_t layer, int32_t move);
void DeleteMarkedObjects();
void SetParentOfSelection(WorldObject* parent);

enum AttributeKind : int32_t { kCopyColour = 0, kCopyModel = 1, kCopyScale = 2, kCopyRotation = 3, kCopyHeight = 4 };
void CopyAttributeToSelection(const WorldObject* source, int32_t kind);

// Places a new object from the placement ghost in the current layer; the
// object, or null when the layer is hidden, locked or full.
WorldObject* PlaceGhostObject();

// The per-frame mouse work of Drawing, Select and the transform modes.
void DrawingModeFrame();
void SelectModeFrame();
void TransformModeFrame();

// Clears the flag bits of every object of the layers passing the filter.
void ClearObjectBits(uint32_t bits, int filter);

// The height the placement height switch names (0 or the fort height).
float PlacementHeightValue();

}  // namespace velmora
