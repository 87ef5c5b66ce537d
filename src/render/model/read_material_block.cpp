/*
 * Turns one material block of a model file into a device material and a MaterialRecord at the head
 * of MaterialList, or reads past the block when that name is already listed. Colour values come
 * first, then a token saying whether a texture follows; its frames are built, or passed over when
 * they are already loaded or not wanted, so the stream ends after the block either way.
 * LastMaterialColour, TextureList and the texture-failure flags are shared state that outlives a
 * call. A false result means the stream failed, while a material the device refuses still gives
 * true.
 */
#include "render/model/read_material_block.h"

#include <new>

#include "host/d3d/host_material.h"
#include "platform/base/trunc_to_int.h"
#include "render/datafile/data_strings.h"
#include "render/framework/d3d_app.h"
#include "render/framework/display_flags.h"
#include "render/material/ground_materials.h"
#include "render/material/material_record.h"
#include "render/model/model_file_stream.h"
#include "render/model/model_texture.h"
#include "render/model/model_tokens.h"
#include "render/texture/texture_load_flags.h"
#include "render/texture/texture_record.h"

namespace velmora {

namespace {

// The integer part of a colour channel x 255, kept within a byte (a file's
// channel outside 0..1 or not a number cannot wrap into another channel).
uint8_t ChannelByte(float value) {
    // Truncates, does not round: 0.5 gives 127.5 and then 127, while 2.0 gives 510 and is held at
    // 255.
    const int32_t v = TruncToInt(value * 255.0f);
    if (v == INT32_MIN || v < 0) return 0;
    return v > 255 ? 255 : uint8_t(v);
}

D3dColorValue ReadColour(ModelFileStream& file) {
    D3dColorValue c;
    c.r = file.F32();
    c.g = file.F32();
    c.b = file.F32();
    c.a = file.F32();
    return c;
}

// Alpha is left as it was. 0x00FF8000 gives 1.0, about 0.502 and 0.
void SetRgb(D3dColorValue* c, uint32_t rgb) {
    c->r = float((rgb >> 16) & 0xFF) * (1.0f / 255.0f);
    c->g = float((rgb >> 8) & 0xFF) * (1.0f / 255.0f);
    c->b = float(rgb & 0xFF) * (1.0f / 255.0f);
}

D3dTextureHandle FirstFrameHandle(const TextureRecord* texture) {
    if (!texture || texture->frameCount <= 0 || !texture->frames) return 0;
    return texture->frames[0].handle;
}

// Reads the texture token; false for a token other than TD or NT (the
// model then fails like for an unknown token).
bool ReadTextureToken(ModelFileStream& file, bool* hasTexture) {
    const uint16_t token = file.U16();
    *hasTexture = token == kTokenTD;
    if (!file.ok()) return false;
    if (token != kTokenTD && token != kTokenNT) {
        file.Fail();
        return false;
    }
    return true;
}

// Walks the same layout as a new material but builds nothing: three channels (12 bytes), the other
// 44 of the 56, the token and, after TD, the texture's name and frames.
bool SkipKnownMaterial(ModelFileStream& file) {
    MaterialColour colour;
    colour.r = ChannelByte(file.F32());
    colour.g = ChannelByte(file.F32());
    colour.b = ChannelByte(file.F32());
    file.Skip(kMaterialValuesSize - 12);
    bool hasTexture = false;
    if (!ReadTextureToken(file, &hasTexture)) return false;
    LastMaterialColour = colour;
    if (hasTexture) {
        FreeString(file.String());
        SkipTextureFrames(file);
    }
    return file.ok();
}

}  // namespace

bool ReadMaterialBlock(ModelFileStream& file, bool texturesWanted, uint32_t rampBits, bool replaceColours,
                       uint32_t groundColour, std::string* nameOut) {
    // This call owns the name until a record takes it over, so each exit before that has to free
    // it.
    char* name = file.String();
    if (nameOut) *nameOut = name ? name : "";
    if (FindMaterialByName(name, MaterialList)) {
        FreeString(name);
        return SkipKnownMaterial(file);
    }

    D3dMaterialData data;
    data.size = kMaterialDataSize;
    data.ambient = ReadColour(file);
    data.diffuse = ReadColour(file);
    data.specular = ReadColour(file);
    file.F32();  // spare
    const uint32_t colourKey = file.U32();
    data.rampSize = 1;
    if (!file.ok()) {
        FreeString(name);
        return false;
    }
    // Taken before any replacement, so it holds the file's diffuse colour and not groundColour.
    LastMaterialColour = {ChannelByte(data.diffuse.r), ChannelByte(data.diffuse.g), ChannelByte(data.diffuse.b)};
    if (replaceColours) {
        SetRgb(&data.ambient, groundColour);
        SetRgb(&data.diffuse, groundColour);
        SetRgb(&data.specular, groundColour);
    }
    // Comes after the replacement, so under Gouraud shading the fixed grey highlight wins over
    // groundColour.
    if (GouraudShading) {
        data.rampSize = rampBits ? rampBits : 1;
        data.specular = {192.0f / 255.0f, 192.0f / 255.0f, 192.0f / 255.0f, 1.0f};
        data.power = 5.0f;
    }

    bool hasTexture = false;
    if (!ReadTextureToken(file, &hasTexture)) {
        FreeString(name);
        return false;
    }
    TextureRecord* texture = nullptr;
    if (hasTexture) {
        char* textureName = file.String();
        // A colour key gets its texture even when TextureLoadFailedEver is set; only
        // TextureLoadFailedThisGame stops it.
        const bool make = !TextureLoadFailedThisGame && (colourKey || (texturesWanted && !TextureLoadFailedEver));
        if (make) {
            texture = FindTextureByName(textureName, TextureList);
            if (texture) {
                SkipTextureFrames(file);
            } else {
                texture = CreateTextureFromModelFile(file, textureName, colourKey, Use16BitTextures == 0);
                if (texture) {
                    texture->next = TextureList;
                    TextureList = texture;
                    // Alpha becomes 1 as well, so ReadPart, which takes any other diffuse alpha
                    // for translucency, treats this material as opaque.
                    data.ambient = {1.0f, 1.0f, 1.0f, 1.0f};
                    data.diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
                }
            }
        } else {
            SkipTextureFrames(file);
        }
        FreeString(textureName);
        if (!file.ok()) {
            FreeString(name);
            return false;
        }
        data.texture = FirstFrameHandle(texture);
    }

    // The device material; a material the device refuses is dropped.
    D3DAppInfo* info = D3DAppGetInfo();
    HostMaterial* material = nullptr;
    D3dMaterialHandle handle = 0;
    // The stream is whole at this point, so a refusal costs only the material: vertex groups
    // naming it find none and use handle 0. A texture made above stays in TextureList.
    if (!info || !info->direct3D || !info->device || info->direct3D->CreateMaterial(&material) != kD3dOk ||
        !material || material->SetMaterial(&data) != kD3dOk || material->GetHandle(info->device, &handle) != kD3dOk) {
        if (material) material->Release();
        FreeString(name);
        return true;
    }
    auto* record = new (std::nothrow) MaterialRecord;
    if (!record) {
        material->Release();
        FreeString(name);
        return true;
    }
    // The record takes over the name and the device material; the texture is only pointed to and
    // stays in TextureList.
    record->name = name;
    record->texture = texture;
    record->handle = handle;
    record->material = material;
    record->next = MaterialList;
    MaterialList = record;
    ShiftGroundMaterialSlots(handle, data.texture, record);
    return true;
}

}  // namespace velmora
