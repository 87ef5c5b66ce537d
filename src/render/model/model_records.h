// A loaded model and its records.
//
// A Model is a grid of variants (row 1 is the damaged look) by levels of
// detail (coarsest first). Each cell holds a counted array of buffer
// records; each buffer record is one execute buffer holding the record's
// vertices and the instruction stream that draws them, with the parts that
// transform them and the nodes that animate its textures.
#pragma once

#include <cstdint>

#include "host/d3d/d3d_types.h"
#include "render/exec/execute_buffer_handle.h"
#include "render/math/matrix4.h"

namespace velmora {

class HostD3DDevice;
class HostExecuteBuffer;
struct MaterialRecord;

// One key of a part's animation (34 four-byte values, 136 bytes on file).
struct PartKey {
    float startTime = 0;
    float baseMatrix[16] = {};
    float rotationAxis[3] = {};
    float rotationRate = 0;  // radians per time unit
    float scale[3] = {};
    float scaleRate[3] = {};
    float translation[3] = {};
    float translationRate[3] = {};
    uint32_t hidden = 0;  // non-zero hides the record
};
constexpr uint32_t kPartKeyFileSize = 136;

constexpr uint16_t kPartFlagBillboard = 0x80;
// Channel of a part before its fields are read; channels 0..16 are valid.
constexpr int16_t kPartChannelUnset = 16;
constexpr int kAnimationChannelCount = 17;

struct ModelPart {
    // The model's root matrix, or the part matrix of an earlier part.
    Matrix4* parentMatrix = nullptr;
    Matrix4 partMatrix = kIdentityMatrix4;  // world space after drawing
    D3dMatrixHandle matrixHandle = 0;       // 0 = not transformed on its own
    Matrix4 localMatrix = kIdentityMatrix4;
    uint16_t flags = 0;
    int16_t partId = 0;  // 0 = none
    int16_t channel = kPartChannelUnset;
    int16_t keyCount = 0;
    PartKey* keys = nullptr;  // heap (new[]), null when none
    // The device that created matrixHandle.
    HostD3DDevice* device = nullptr;
};

// Texture-animation patch node: where a record's texture handle is to be
// rewritten each frame for a texture of more than one frame.
struct TexturePatchNode {
    uint32_t textureChannel = 0;
    // Offset from the buffer's start of the {render state, value} pair that
    // sets the texture handle.
    uint32_t offset = 0;
    MaterialRecord* material = nullptr;
    TexturePatchNode* next = nullptr;
};

// One execute buffer of a model with its parts.
struct BufferRecord {
    ExecuteBufferHandle handle;
    uint32_t partCount = 0;
    ModelPart* parts = nullptr;  // counted array (NewCountedArray)
    TexturePatchNode* patches = nullptr;  // newest first; null = none
    uint32_t vertexCount = 0;
    uint32_t vertexOffset = 0;  // bytes from the buffer start; 0 after loading
    // Set only on the first record of an object when any vertex group of the
    // object uses a translucent material.
    uint32_t translucent = 0;
};

struct Model {
    char* name = nullptr;  // heap string: the file's base name
    int16_t lodRow = 1;    // row of the scene's distance thresholds, from the caller
    int16_t variantCount = 0;
    int16_t lodCount = 0;
    float frameTime = 1.0f;  // of the animated textures
    Matrix4 rootMatrix = kIdentityMatrix4;
    // variantCount x lodCount entries each, index v x lodCount + l.
    uint32_t* recordCounts = nullptr;
    BufferRecord** recordLists = nullptr;  // counted arrays; null = empty slot
    uint32_t translucent = 0;  // any slot's first record is translucent

    uint32_t SlotCount() const {
        return variantCount > 0 && lodCount > 0 ? uint32_t(variantCount) * uint32_t(lodCount) : 0;
    }

    // Every vertex of variant row 0 gets alpha x 255 in its colour's top
    // byte, and the model becomes translucent (also without levels).
    void SetAlpha(float alpha);
    // The vertices of one buffer: 1, or 0 for a null buffer or when its data
    // cannot be read or locked.
    static int32_t SetVertexAlpha(HostExecuteBuffer* buffer, float alpha);
};

// Releases what one part holds: its matrix handle on its device (when both
// are set) and its keys; the part stays allocated.
void ReleaseModelPart(ModelPart* part);
// Frees a patch list (every node from head on).
void FreeTexturePatchList(TexturePatchNode* head);
// Releases what one record holds: parts (last first) and their array, patch
// list, execute buffer (its marker becomes the released marker).
void ReleaseBufferRecord(BufferRecord* record);
// Releases every record of a counted array (last first) and frees it.
void DeleteBufferRecords(BufferRecord* records);
// Frees the model's name and every slot's records (last record first: parts
// with their matrix handles, patch list, execute buffer with the released
// marker), then the slot arrays; with bit 0 of flags the model itself. The
// model must no longer be in the model list.
void DeleteModel(Model* model, uint8_t flags);
// DeleteModel with the model itself.
void DestroyModel(Model* model);

}  // namespace velmora
