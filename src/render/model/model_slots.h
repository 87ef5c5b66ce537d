// Model slots and tables: where and how each model is loaded on first use,
// the world (100), unit (126) and effect (64) tables that hold the loaded
// models, the "default" material, and the teardown that frees every model
// once however many slots share it.
#pragma once

#include <cstdint>

namespace velmora {

struct Model;

// The kind of the unit and effect models: the characters "UF".
inline constexpr uint32_t kModelKindTag = 0x4655;
inline constexpr int kUnitModelCount = 126;
inline constexpr int kEffectModelCount = 64;
inline constexpr int kWorldModelCount = 100;

struct ModelSlot {
    uint32_t word0 = 0;  // not used by the loader
    const char* fileName = nullptr;
    int32_t slotIndex = 0;
    Model** table = nullptr;
    int32_t tableSize = 0;
    int32_t lodRow = 0;
    uint32_t kind = 0;  // ModelKind
    uint32_t subkind = 0;
};

extern ModelSlot UnitModelBank[kUnitModelCount];
extern ModelSlot EffectModelBank[kEffectModelCount];
extern ModelSlot WorldModelBank[kWorldModelCount];
// The tables. Global: the world loader, the unit and effect loader, every
// drawer and the teardown share them; null = not loaded.
extern Model* UnitModelTable[kUnitModelCount];
extern Model* EffectModelTable[kEffectModelCount];
extern Model* WorldModelTable[kWorldModelCount];
// The number of world model slots the loaded world uses.
extern int32_t WorldModelSlotCount;
// Set from the settings: units, effects, structures and clouds load without
// textures (the ground, mountain-like and terrain models always have them).
extern int32_t ModelTexturesOff;

// Fills row slotIndex of the slot records.
void SetModelTableEntry(ModelSlot* bank, const char* fileName, int32_t slotIndex, Model** table, int32_t tableSize,
                        int32_t lodRow, uint32_t kind, uint32_t subkind);
// Loads the named model into table[slotIndex] (a model of the same base name
// already in the table, in any letter case, is shared). Nothing for a null or
// empty name or a filled slot; a slot outside the table is reported and
// nothing is stored. The slot's model, or null after an error (reported;
// none when the file simply ends before its model). A file whose load
// failed is not read again (nor reported again) until the model tables are
// freed. The file's reads may serve the network (the load pump), whose
// messages can ask for the same model again before this load ends: that
// inner load reads the file without converting it, and the model it stores
// stands (this load's copy is freed and the stored one returned).
Model* LoadUnitModel(const char* fileName, int32_t slotIndex, Model** table, int32_t tableSize, int32_t lodRow,
                     uint32_t kind, int32_t subkind);
// Lets every model file whose load failed be tried again (files placed in
// the game's folders since).
void ForgetFailedModelLoads();
// The ground model's materials forgotten with the world they belonged to:
// the three slots empty, the drawer handed no device, material or texture,
// the ground's colour back to none. A game's materials and textures are
// freed at its end; the next world hands over its own when its ground
// loads.
void ForgetGroundMaterials();
// The model of a moving object's kind (the effect model table), loaded on
// first use through its slot. Null when the kind is outside the table, or
// when its slot has no file name ("Unable to load unit %d\n" is reported).
Model* GetModelRef(int32_t kind);
// The model of a unit model slot (the unit model table; a unit type's
// class), loaded on first use through its slot. Null when the index is
// outside the table, when its slot has no file name ("Unable to load unit
// %d\n" is reported) or when the load fails.
Model* GetUnitModelRef(int32_t index);
// Creates the "default" material when the material list holds none.
void EnsureDefaultMaterial();
// Sorts the three ground material slots by the width of their textures,
// widest first; slots without a textured material take slot 0's.
void OrderGroundMaterials();
// Frees every model of the table once (later slots sharing it are cleared)
// and clears the table; LastMaterialColour and the failed loads are
// forgotten at the end.
void FreeModelTable(Model** table, int32_t count);
// At program exit: destroys every model still listed, clears the tables
// and forgets the failed loads.
void FreeAllModels();
// At start-up: empties the world model table (nothing is loaded yet).
void ClearRendererModelTable();

}  // namespace velmora
