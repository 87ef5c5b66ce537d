#include "render/model/model_slots.h"

#include <map>

#include "platform/debug/call_trace.h"
#include "render/datafile/data_strings.h"
#include "render/model/model_list.h"
#include "render/model/model_records.h"

namespace velmora {

ModelSlot UnitModelBank[kUnitModelCount];
ModelSlot EffectModelBank[kEffectModelCount];
ModelSlot WorldModelBank[kWorldModelCount];
Model* UnitModelTable[kUnitModelCount];
Model* EffectModelTable[kEffectModelCount];
Model* WorldModelTable[kWorldModelCount];
int32_t WorldModelSlotCount = 0;

namespace {
// The alpha given to each translucent model.
std::map<const Model*, float> g_alpha;
}  // namespace

void SetModelTableEntry(ModelSlot* bank, const char* fileName, int32_t slotIndex, Model** table, int32_t tableSize,
                        int32_t modelClass, uint32_t kindTag, uint32_t last) {
    ModelSlot& s = bank[slotIndex];
    s.fileName = fileName;
    s.slotIndex = slotIndex;
    s.table = table;
    s.tableSize = tableSize;
    s.modelClass = modelClass;
    s.kindTag = kindTag;
    s.last = last;
}

Model* LoadUnitModel(const char* fileName, int32_t slotIndex, Model** table, int32_t tableSize, int32_t, uint32_t,
                     int32_t) {
    if (!fileName || slotIndex < 0 || slotIndex >= tableSize) return nullptr;
    TraceCall("LoadUnitModel", table + slotIndex);
    auto* model = new Model;
    model->name = DuplicateString(fileName);
    GlobalModelList.Append(model);
    table[slotIndex] = model;
    return model;
}

void SetModelAlpha(Model* model, float alpha) {
    if (!model) return;
    g_alpha[model] = alpha;
    model->translucent = 1;
}

float ModelAlpha(const Model* model) {
    auto it = g_alpha.find(model);
    return it == g_alpha.end() ? 1.0f : it->second;
}

void FreeModelTable(Model** table, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        Model* model = table[i];
        if (!model) continue;
        table[i] = nullptr;
        // A model shared by two entries is freed once.
        for (int32_t j = i + 1; j < count; ++j)
            if (table[j] == model) table[j] = nullptr;
        g_alpha.erase(model);
        GlobalModelList.Remove(model);
        DestroyModel(model);
    }
}

}  // namespace velmora
