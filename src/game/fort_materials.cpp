/*
 * Makes the fortress materials from two tables and looks up their textures by slot.
 * CreateFortMaterials passes each row to CreateNamedMaterial, which adds new records to the shared
 * MaterialList and TextureList and reuses those already there by name. FortSlotTextureHandle
 * searches the same lists later, so it finds a handle only after the materials have been made.
 */
#include "game/fort_materials.h"

#include "platform/debug/report_error.h"
#include "game/session_display.h"
#include "host/d3d/host_material.h"
#include "render/datafile/data_strings.h"
#include "render/material/material_record.h"
#include "render/texture/texture_loader.h"
#include "render/texture/texture_record.h"

namespace velmora {

namespace {

struct TexturedRow {
    const char* name;
    const char* texture;
};
// A row's position is its slot number, so slot 8 is "fortressq" with "fltstnq.gif"; reordering
// rows changes which texture a slot gives.
constexpr TexturedRow kTopMaterials[kFortTextureSlotCount] = {
    {"fortress1", "fltstn1.gif"},   {"fortress2", "fltstn2.gif"},   {"fortress3", "fltstn3.gif"},
    {"fortress4", "fltstn4.gif"},   {"fortressg1", "fltstng1.gif"}, {"fortressg2", "fltstng2.gif"},
    {"fortressg3", "fltstng3.gif"}, {"fortressg4", "fltstng4.gif"}, {"fortressq", "fltstnq.gif"},
    {"fortressc", "fltstnc.gif"},   {"fortressqc", "fltstnqc.gif"},
};

struct HexRow {
    const char* name;
    float r, g, b;
    float power;
    const char* failure;  // null: reported as the grey hex's failure
};
constexpr HexRow kHexMaterials[] = {
    {"green_hex", 0, 1, 0, 5.0f, "Can't create fortress green hex material."},
    {"red_hex", 1, 0, 0, 5.0f, "Can't create fortress red hex material."},
    {"blue_hex", 0, 0, 1, 5.0f, "Can't create fortress blue hex material."},
    {"yellow_hex", 1, 1, 0, 5.0f, "Can't create fortress yellow hex material."},
    {"grey_hex", 128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1.0f, nullptr},
};

// One colour serves as diffuse and ambient, while the highlight is a grey of the given strength.
// The texture stays 0 because CreateNamedMaterial fills it in.
D3dMaterialData Description(float r, float g, float b, float specular, float power, uint32_t rampSize) {
    D3dMaterialData d;
    d.size = kMaterialDataSize;
    d.diffuse = {r, g, b, 1.0f};
    d.ambient = {r, g, b, 1.0f};
    d.specular = {specular, specular, specular, 1.0f};
    d.emissive = {0, 0, 0, 0};
    d.power = power;
    d.texture = 0;
    d.rampSize = rampSize;
    return d;
}

}  // namespace

int32_t CreateFortMaterials() {
    const D3dMaterialData top = Description(1, 1, 1, 150.0f / 255.0f, 5.0f, 16);
    // A failure stops the loop but leaves the earlier materials listed, and a later call finds
    // them by name.
    for (const TexturedRow& row : kTopMaterials) {
        if (!CreateNamedMaterial(row.name, row.texture, top, 0)) {
            ReportError("Can't create fortress top material.");
            return 0;
        }
    }
    for (const HexRow& row : kHexMaterials) {
        // Diffuse, ambient and specular all carry the hex colour.
        D3dMaterialData hex = Description(row.r, row.g, row.b, 0.0f, row.power, 1);
        // Description can only make a grey highlight, so the 0 passed above is replaced by the hex
        // colour here.
        hex.specular = {row.r, row.g, row.b, 1.0f};
        if (!CreateNamedMaterial(row.name, nullptr, hex, 0)) {
            ReportError("%s", row.failure ? row.failure : "Can't create fortress grey hex material.");
            return 0;
        }
    }
    return 1;
}

const char* FortSlotTextureFile(int32_t slot) {
    return slot >= 0 && slot < kFortTextureSlotCount ? kTopMaterials[slot].texture : nullptr;
}

D3dTextureHandle FortSlotTextureHandle(int32_t slot) {
    const char* file = FortSlotTextureFile(slot);
    if (!file) return 0;
    // The texture alone is not enough: it counts for the slot only when the slot's own material
    // exists too.
    if (!FindMaterialByName(kTopMaterials[slot].name, MaterialList)) return 0;
    const TextureRecord* texture = FindTextureByName(file, TextureList);
    if (!texture || !texture->frames || texture->frameCount <= 0) return 0;
    return texture->frames[0].handle;
}

MaterialRecord* CreateNamedMaterial(const char* name, const char* textureFile, const D3dMaterialData& description,
                                    int32_t textureOption) {
    // The new record takes over this copy of the name; the two exits that make no record free it.
    char* nameCopy = DuplicateString(name);
    // The caller's description is shared, as one serves all eleven surface rows, so the texture
    // handle goes into a copy.
    D3dMaterialData d = description;
    TextureRecord* texture = nullptr;
    // A texture that cannot be loaded leaves the material untextured: the
    // description never keeps a handle it was given for something else.
    d.texture = 0;
    if (textureFile) {
        // Searching the list first means a file used by several materials is loaded once. This
        // runs before the name check, so a texture can be loaded and listed even when the material
        // already exists.
        texture = FindTextureByName(textureFile, TextureList);
        if (!texture) {
            texture = LoadTexture(textureFile, textureOption);
            if (texture) {
                texture->next = TextureList;
                TextureList = texture;
            }
        }
        if (texture && texture->frames && texture->frameCount > 0) d.texture = texture->frames[0].handle;
    }
    // A known name wins: its record comes back unchanged, whatever description or texture was
    // passed.
    if (MaterialRecord* existing = FindMaterialByName(nameCopy, MaterialList)) {
        FreeString(nameCopy);
        return existing;
    }
    HostMaterial* material = HostMaterial::Create();
    D3dMaterialHandle handle = 0;
    // The order matters: the null test guards both calls, and the handle is asked for only once
    // the description is set. On failure a texture loaded above stays in TextureList.
    if (!material || material->SetMaterial(&d) != kD3dOk ||
        material->GetHandle(ReadSessionDisplay().device, &handle) != kD3dOk) {
        if (material) material->Release();
        FreeString(nameCopy);
        return nullptr;
    }
    // The record is linked only after the device has given a handle, so a refused material never
    // enters the list.
    auto* record = new MaterialRecord;
    record->name = nameCopy;
    record->texture = texture;
    record->handle = handle;
    record->material = material;
    record->next = MaterialList;
    MaterialList = record;
    return record;
}

}  // namespace velmora
