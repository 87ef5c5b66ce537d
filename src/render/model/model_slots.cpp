/*
 * Loads models into fixed tables on first use and frees them again. SetModelTableEntry fills a row
 * with a file name and load arguments; GetModelRef and GetUnitModelRef pass that row to
 * LoadUnitModel while the table cell is null, and later calls find the cell filled. Several cells
 * may point at one model, so the teardown must destroy each model once and null every cell that
 * shares it. A load of kind kModelKindGF also goes through the shared ground material slots, which
 * are emptied before the file is read, then ordered and handed to the ground drawer.
 */
#include "render/model/model_slots.h"

#include <strings.h>

#include <cctype>
#include <string>
#include <unordered_set>

#include "platform/debug/report_error.h"
#include "host/d3d/direct3d.h"
#include "host/d3d/host_material.h"
#include "host/display/surface.h"
#include "platform/debug/call_trace.h"
#include "host/display/display_result.h"
#include "render/datafile/data_strings.h"
#include "platform/file/find_data_file.h"
#include "render/framework/d3d_app.h"
#include "render/material/ground_materials.h"
#include "render/material/material_record.h"
#include "render/model/model_list.h"
#include "render/model/model_records.h"
#include "render/model/read_model_file.h"
#include "render/texture/texture_record.h"
#include "render/material/ground_textures.h"

namespace velmora {

ModelSlot UnitModelBank[kUnitModelCount];
ModelSlot EffectModelBank[kEffectModelCount];
ModelSlot WorldModelBank[kWorldModelCount];
// Static storage starts these tables at null, which is the "not loaded" state the loaders test
// for.
Model* UnitModelTable[kUnitModelCount];
Model* EffectModelTable[kEffectModelCount];
Model* WorldModelTable[kWorldModelCount];
int32_t WorldModelSlotCount = 0;
int32_t ModelTexturesOff = 0;

namespace {

// The model files whose load failed (reported once), by name in lower
// case: every object of a kind asks for its model, and a file that cannot
// be read is not read again for each. Forgotten when the model tables are
// freed, so a new game tries again. Never destroyed: the model tables may
// be freed by another object's destructor at the program's exit, after a
// destroyed set would be gone.
std::unordered_set<std::string>& FailedModelFiles() {
    static auto* names = new std::unordered_set<std::string>;
    return *names;
}

std::string FailureKey(const char* fileName) {
    std::string key(fileName);
    // The cast matters: tolower takes the value of an unsigned char, and a plain char may be
    // negative.
    for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

// What the kind and subkind ask of the materials read.
ModelKindOptions OptionsFor(uint32_t kind, int32_t subkind) {
    ModelKindOptions options = KindOptions(ModelKind(kind));
    const bool always = kind == kModelKindGF || kind == kModelKindMF || kind == kModelKindTF;
    options.texturesWanted = always || ModelTexturesOff == 0;
    // Each branch replaces the rampBits that KindOptions gave. The subkind counts for kModelKindMF
    // alone, where 2 gives 16 and 4 gives 0.
    if (kind == kModelKindGF) {
        options.rampBits = 32;
    } else if (kind == kModelKindMF) {
        options.rampBits = subkind == 1 ? 32 : (subkind == 2 || subkind == 3) ? 16 : 0;
    } else {
        options.rampBits = 0;
    }
    return options;
}

bool HasTexture(const GroundMaterialSlot& slot) {
    return slot.record && slot.record->texture && slot.record->texture->frames &&
           slot.record->texture->frameCount > 0 && slot.record->texture->frames[0].surface;
}

int32_t FirstFrameWidth(const GroundMaterialSlot& slot) {
    // Width 0 stands for no texture or an unreadable description, which puts such a slot last when
    // sorted widest first.
    if (!HasTexture(slot)) return 0;
    SurfaceDesc desc;
    if (Failed(slot.record->texture->frames[0].surface->GetSurfaceDesc(&desc))) return 0;
    return desc.width;
}

// Hands the ground's three materials to the ground drawer.
void HandOverGroundMaterials() {
    D3DAppInfo* info = D3DAppGetInfo();
    uint32_t materials[kGroundMaterialSlotCount];
    uint32_t textures[kGroundMaterialSlotCount];
    for (int i = 0; i < kGroundMaterialSlotCount; ++i) {
        materials[i] = GroundMaterialSlots[i].materialHandle;
        textures[i] = GroundMaterialSlots[i].textureHandle;
    }
    SetGroundDrawVectors(info ? info->direct3D : nullptr, info ? info->device : nullptr, materials, textures);
    SetGroundColour(GroundColour);
}

// A model of the table with the same base name, in any letter case.
Model* SameNamedModel(Model** table, int32_t tableSize, const std::string& baseName) {
    for (int32_t i = 0; i < tableSize; ++i) {
        Model* other = table[i];
        if (other && other->name && strcasecmp(other->name, baseName.c_str()) == 0) return other;
    }
    return nullptr;
}

}  // namespace

void ForgetFailedModelLoads() { FailedModelFiles().clear(); }

void ForgetGroundMaterials() {
    ClearGroundMaterialSlots();
    GroundColour = 0;
    const uint32_t none[kGroundMaterialSlotCount] = {};
    SetGroundDrawVectors(nullptr, nullptr, none, none);
}

void SetModelTableEntry(ModelSlot* bank, const char* fileName, int32_t slotIndex, Model** table, int32_t tableSize,
                        int32_t lodRow, uint32_t kind, uint32_t subkind) {
    ModelSlot& s = bank[slotIndex];
    // Only the pointer is stored, so the string must outlive the slot. The index is not checked
    // here and must lie inside the bank.
    s.fileName = fileName;
    s.slotIndex = slotIndex;
    s.table = table;
    s.tableSize = tableSize;
    s.lodRow = lodRow;
    s.kind = kind;
    s.subkind = subkind;
}

Model* LoadUnitModel(const char* fileName, int32_t slotIndex, Model** table, int32_t tableSize, int32_t lodRow,
                     uint32_t kind, int32_t subkind) {
    if (!fileName || !*fileName || !table) return nullptr;
    if (slotIndex < 0 || slotIndex >= tableSize) {
        ReportError("Model slot %d is outside its table of %d for %s", int(slotIndex), int(tableSize), fileName);
        return nullptr;
    }
    // A filled cell wins before the name is looked at: asking for it with another file name still
    // returns the model already there.
    if (table[slotIndex]) return table[slotIndex];
    TraceCall("LoadUnitModel", table + slotIndex);
    const SplitPathParts parts = SplitPath(fileName);
    // Only base names are compared, so equal names from two folders count as one model within a
    // table. The shared model keeps the lodRow of its first load.
    if (Model* shared = SameNamedModel(table, tableSize, parts.fileName)) {
        table[slotIndex] = shared;
        return shared;
    }
    // Unlike the sharing test above, the key is the whole name as given, so a failure under one
    // path does not block the same base name under another.
    const std::string failureKey = FailureKey(fileName);
    if (FailedModelFiles().count(failureKey)) return nullptr;
    if (kind == kModelKindGF) ClearGroundMaterialSlots();
    const ModelKindOptions options = OptionsFor(kind, subkind);
    // Runs before the read so that "default" is already in MaterialList, provided a device exists;
    // without one nothing is added.
    EnsureDefaultMaterial();
    Model* model = ReadModelFile(fileName, ModelKind(kind), options);
    if (!model) {
        // A load of the same model made while this one read its file may
        // have succeeded: its model stands.
        if (table[slotIndex]) return table[slotIndex];
        FailedModelFiles().insert(failureKey);
        return nullptr;
    }
    // The reads may have served the network, whose objects loaded the same
    // model meanwhile (into this slot or another): the objects made then
    // hold that model, so it is kept and this second copy goes.
    Model* earlier = table[slotIndex] ? table[slotIndex] : SameNamedModel(table, tableSize, parts.fileName);
    if (earlier) {
        // DestroyModel needs a model that is no longer listed, so the removal comes first.
        GlobalModelList.Remove(model);
        DestroyModel(model);
        table[slotIndex] = earlier;
        return earlier;
    }
    model->lodRow = int16_t(lodRow);
    table[slotIndex] = model;
    if (kind == kModelKindGF) {
        // The hand-over copies the handles in slot order, so the sorting has to come before it.
        // Loads that returned a shared or earlier model do not get here.
        OrderGroundMaterials();
        HandOverGroundMaterials();
    }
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
    // The row's own table, tableSize and slotIndex are not consulted: the kind asked for picks the
    // cell, and the row supplies the file name, lodRow, kind and subkind.
    return LoadUnitModel(slot.fileName, kind, EffectModelTable, kEffectModelCount, slot.lodRow, slot.kind,
                         int32_t(slot.subkind));
}

Model* GetUnitModelRef(int32_t index) {
    if (index < 0 || index >= kUnitModelCount) return nullptr;
    if (!UnitModelTable[index]) {
        const ModelSlot& slot = UnitModelBank[index];
        if (!slot.fileName) {
            ReportError("Unable to load unit %d\n", int(index));
            return nullptr;
        }
        LoadUnitModel(slot.fileName, index, UnitModelTable, kUnitModelCount, slot.lodRow, slot.kind,
                      int32_t(slot.subkind));
    }
    // LoadUnitModel stores every model it returns, so a cell that is still null here means the
    // load failed.
    return UnitModelTable[index];
}

void EnsureDefaultMaterial() {
    if (FindMaterialByName("default", MaterialList)) return;
    D3DAppInfo* info = D3DAppGetInfo();
    if (!info || !info->direct3D || !info->device) return;
    D3dMaterialData data;
    data.size = kMaterialDataSize;
    data.diffuse = data.ambient = data.specular = D3dColorValue{1.0f, 1.0f, 1.0f, 1.0f};
    data.power = 0.0f;
    data.texture = 0;
    data.rampSize = 1;
    HostMaterial* material = nullptr;
    D3dMaterialHandle handle = 0;
    // Each call runs only if the one before it succeeded. After a failure no record is added, so
    // the next EnsureDefaultMaterial tries again.
    if (info->direct3D->CreateMaterial(&material) != kD3dOk || !material || material->SetMaterial(&data) != kD3dOk ||
        material->GetHandle(info->device, &handle) != kD3dOk) {
        if (material) material->Release();
        return;
    }
    // The record takes over the material's reference, which is why the success path does not
    // release it.
    auto* record = new MaterialRecord;
    record->name = DuplicateString("default");
    record->handle = handle;
    record->material = material;
    record->next = MaterialList;
    MaterialList = record;
}

void OrderGroundMaterials() {
    GroundMaterialSlot* slots = GroundMaterialSlots;
    // Without a texture in slot 0 there is nothing to fill the others from, so all slots stay as
    // they are.
    if (!HasTexture(slots[0])) return;
    // With textures in slots 0 and 2 only, slot 1 becomes a copy of slot 0, so the sort below sees
    // textured slots throughout.
    for (int i = 1; i < kGroundMaterialSlotCount; ++i)
        if (!HasTexture(slots[i])) slots[i] = slots[0];
    int32_t widths[kGroundMaterialSlotCount];
    for (int i = 0; i < kGroundMaterialSlotCount; ++i) widths[i] = FirstFrameWidth(slots[i]);
    // Widths move together with their slots, so later comparisons stay right. Equal widths are not
    // swapped.
    auto order = [&](int a, int b) {
        if (widths[b] <= widths[a]) return;
        const GroundMaterialSlot keep = slots[a];
        slots[a] = slots[b];
        slots[b] = keep;
        const int32_t w = widths[a];
        widths[a] = widths[b];
        widths[b] = w;
    };
    // Three comparisons sort three slots: widths 64, 128, 256 become 128, 64, 256, then 256, 64,
    // 128, then 256, 128, 64.
    order(0, 1);
    order(0, 2);
    order(1, 2);
}

// LoadUnitModel shares models only within the table it is given, so the search for sharing cells
// stays inside this table too.
void FreeModelTable(Model** table, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        Model* model = table[i];
        if (!model) continue;
        // A model shared by later slots is freed once.
        for (int32_t j = i + 1; j < count; ++j)
            if (table[j] == model) table[j] = nullptr;
        GlobalModelList.Remove(model);
        DestroyModel(model);
        table[i] = nullptr;
    }
    LastMaterialColour = MaterialColour{};
    ForgetFailedModelLoads();
}

void ClearRendererModelTable() {
    // Drops the pointers without freeing anything, so the table must not hold the last use of a
    // loaded model.
    for (Model*& model : WorldModelTable) model = nullptr;
}

void FreeAllModels() {
    GlobalModelList.ResetCursor();
    // The list drives the teardown, not the tables, so sharing cells cause no double free. The
    // model is taken from the node before RemoveAtCursor drops it, and the loop counts on that
    // call to move the cursor on.
    while (GlobalModelList.cursor) {
        Model* model = GlobalModelList.cursor->model;
        GlobalModelList.RemoveAtCursor();
        DestroyModel(model);
    }
    // The cells still point at destroyed models until these loops clear them.
    for (Model*& m : UnitModelTable) m = nullptr;
    for (Model*& m : EffectModelTable) m = nullptr;
    for (Model*& m : WorldModelTable) m = nullptr;
    ForgetFailedModelLoads();
}

}  // namespace velmora
