// The hardware renderer's overlay lines: world-space lines collected per
// frame into at most 64 batches of lit vertices (256 vertices, 128 lines
// each), one material per batch, drawn as indexed line lists.
#pragma once

#include <cstdint>

#include "host/d3d/d3d_types.h"

namespace velmora {

class HostD3DDevice;

inline constexpr int32_t kOverlayBatchCount = 64;
inline constexpr int32_t kOverlayBatchVertices = 256;
inline constexpr int32_t kOverlayBatchLines = 128;
inline constexpr int32_t kOverlayMaterialCount = 4;

class OverlayLineBatch {
public:
    struct Batch {
        D3dLVertex vertices[kOverlayBatchVertices];
        uint16_t indices[kOverlayBatchLines * 2];
        uint16_t vertexCount = 0;
        int32_t lineCount = 0;
        int32_t material = 0;
    };

    // The colour map from GuiColours (5 -> 0, 7 -> 1, 3 -> 2, 34 -> 3, any
    // other index 0), the material handles by name ("green_hex",
    // "yellow_hex", "red_hex", "grey_hex"; 0 when missing) and the line
    // colours (alpha 128 with a hardware driver).
    void Create(int hardwareDriver);
    // Batch k belongs to material k, empty; four batches in use.
    void Reset();
    // One line into its material's current batch (a new batch when that is
    // full); dropped when no batch is left. 1 when added.
    int AddLine(const float from[3], const float to[3], uint8_t colour);
    // Draws every batch with lines (world transform the view matrix: the
    // points are world positions and VIEW is identity for the frame; z
    // writes off during the draw).
    void Draw(HostD3DDevice* device) const;

    int32_t BatchCount() const { return batchCount_; }
    const Batch& BatchAt(int32_t index) const { return batches_[index]; }
    int32_t CurrentBatch(int32_t material) const { return current_[material]; }
    uint8_t MaterialOf(uint8_t colour) const { return colourMap_[colour]; }
    D3dColor LineColour(int32_t material) const { return lineColours_[material]; }

private:
    Batch batches_[kOverlayBatchCount];
    int32_t batchCount_ = kOverlayMaterialCount;
    int32_t current_[kOverlayMaterialCount] = {0, 1, 2, 3};
    uint8_t colourMap_[256] = {};
    D3dMaterialHandle materials_[kOverlayMaterialCount] = {};
    D3dColor lineColours_[kOverlayMaterialCount] = {};
};

// The batch of the running game (null with the software renderer, before
// the art is loaded and after the game).
extern OverlayLineBatch* TheOverlayLineBatch;
// Creates it (LoadGuiArt, hardware renderer) and frees it (game end).
void CreateOverlayLineBatch();
void ReleaseOverlayLineBatch();

}  // namespace velmora
