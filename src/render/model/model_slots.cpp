#include "render/model/model_slots.h"

#include <map>

#include "app/report_error.h"
#include "platform/debug/call_trace.h"
#include "render/datafile/data_strings.h"
#include "render/model/model_list.h"
#include "render/model/model_records.h"
#include "render/texture/counted_array.h"
#include "host/d3d/execute_buffer.h"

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
// Where loaded models take their geometry from (none: empty models).
ModelMeshProvider g_meshProvider = nullptr;
constexpr int32_t kMaxProvidedBuffers = 16;

void GiveProvidedGeometry(Model* model) {
    if (!g_meshProvider) return;
    HostExecuteBuffer* buffers[kMaxProvidedBuffers] = {};
    int32_t n = g_meshProvider(model->name, buffers, kMaxProvidedBuffers);
    if (n <= 0) return;
    if (n > kMaxProvidedBuffers) n = kMaxProvidedBuffers;
    BufferRecord* records = NewCountedArray<BufferRecord>(uint32_t(n));
    if (!records) {
        for (int32_t i = 0; i < n; ++i)
            if (buffers[i]) buffers[i]->Release();
        return;
    }
    for (int32_t i = 0; i < n; ++i) records[i].handle.Set(buffers[i]);
    model->variantCount = 1;
    model->lodCount = 1;
    model->recordCounts = new uint32_t[1]{uint32_t(n)};
    model->recordLists = new BufferRecord*[1]{records};
}
}  // namespace

void SetModelMeshProvider(ModelMeshProvider provider) { g_meshProvider = provider; }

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
    GiveProvidedGeometry(model);
    GlobalModelList.Append(model);
    table[slotIndex] = model;
    return model;
}

Model* GetModelRef(int32_t kind) {
    if (kind < 0 || kind >= kEffectModelCount) return nullptr;
    if (EffectModelTable[kind]) return EffectModelTable[kind];
    const ModelSlot& slot = EffectModelBank[kind];
    if (!slot.fileName) {
        ReportError("Unable to load unit %d\n", int(kind));
        return nullptr;
    }
    return LoadUnitModel(slot.fileName, kind, EffectModelTable, kEffectModelCount, slot.modelClass, slot.kindTag,
                         int32_t(slot.last));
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
