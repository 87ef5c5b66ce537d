// Model slots: the records through which a unit or effect model is loaded
// on first use, and the model tables they fill.
//
// Least version of the renderer's slot routines: a "load" makes an empty
// model of that name and lists it; no file is read.
#pragma once

#include <cstdint>

namespace velmora {

struct Model;
class HostExecuteBuffer;

// A source of model geometry by name, asked when a model is loaded: it puts
// up to `capacity` execute buffers (one reference each, handed over) into
// `buffers` and returns how many. Until model files are read, a loaded
// model takes its geometry from here: one variant, one level of detail, a
// record per buffer.
using ModelMeshProvider = int32_t (*)(const char* name, HostExecuteBuffer** buffers, int32_t capacity);
// Installs the provider (null removes it).
void SetModelMeshProvider(ModelMeshProvider provider);

// The kind tag of the unit data models: the characters "UF".
inline constexpr uint32_t kModelKindTag = 0x4655;
inline constexpr int kUnitModelCount = 126;
inline constexpr int kEffectModelCount = 64;
inline constexpr int kWorldModelCount = 100;

struct ModelSlot {
    uint32_t word0 = 0;
    const char* fileName = nullptr;
    int32_t slotIndex = 0;
    Model** table = nullptr;
    int32_t tableSize = 0;
    int32_t modelClass = 0;
    uint32_t kindTag = 0;
    uint32_t last = 0;
};

extern ModelSlot UnitModelBank[kUnitModelCount];
extern ModelSlot EffectModelBank[kEffectModelCount];
extern ModelSlot WorldModelBank[kWorldModelCount];
extern Model* UnitModelTable[kUnitModelCount];
extern Model* EffectModelTable[kEffectModelCount];
extern Model* WorldModelTable[kWorldModelCount];
// The number of world model slots the loaded world uses.
extern int32_t WorldModelSlotCount;

void SetModelTableEntry(ModelSlot* bank, const char* fileName, int32_t slotIndex, Model** table, int32_t tableSize,
                        int32_t modelClass, uint32_t kindTag, uint32_t last);
// Loads the model into table[slotIndex]; the model, or null.
Model* LoadUnitModel(const char* fileName, int32_t slotIndex, Model** table, int32_t tableSize, int32_t modelClass,
                     uint32_t kindTag, int32_t last);
// The model of a moving object's kind (the effect model table), loaded on
// first use through its slot. Null when the kind is outside the table, or
// when its slot has no file name ("Unable to load unit %d\n" is reported).
Model* GetModelRef(int32_t kind);
// Makes every vertex colour carry alpha x 255 and marks the model
// translucent.
void SetModelAlpha(Model* model, float alpha);
// The alpha a model was given (1 when never set).
float ModelAlpha(const Model* model);
// Frees every model of the table and clears its entries.
void FreeModelTable(Model** table, int32_t count);

}  // namespace velmora
