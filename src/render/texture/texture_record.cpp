/*
 * Looks up and tears down texture records; destroying a record releases its device objects before
 * the memory that points to them.
 */
#include "render/texture/texture_record.h"

#include <cstring>

#include "host/d3d/host_texture.h"
#include "host/display/surface.h"
#include "render/datafile/data_strings.h"
#include "render/texture/counted_array.h"

namespace velmora {

TextureRecord* TextureList = nullptr;

void TextureFrame::Release() {
    // The texture was made from the surface, so it goes first. Clearing the pointers makes a
    // second call harmless.
    if (texture) texture->Release();
    if (surface) surface->Release();
    surface = nullptr;
    texture = nullptr;
    handle = 0;
}

TextureRecord* FindTextureByName(const char* name, TextureRecord* head) {
    if (!name) return nullptr;
    for (TextureRecord* record = head; record; record = record->next) {
        if (record->name && std::strcmp(record->name, name) == 0) return record;
    }
    return nullptr;
}

void DestroyTextureFrames(TextureFrame* frames) {
    if (!frames) return;
    // Covers the array's full length, not frameCount, so frames beyond the good ones are released
    // too.
    for (uint32_t i = CountedArrayCount(frames); i > 0; --i) frames[i - 1].Release();
    DeleteCountedArray(frames);
}

// Does not unlink the record, so a caller must take it off its list first.
void DestroyTextureRecord(TextureRecord* record) {
    if (!record) return;
    FreeString(record->name);
    DestroyTextureFrames(record->frames);
    delete record;
}

}  // namespace velmora
