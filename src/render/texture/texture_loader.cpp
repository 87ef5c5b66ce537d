#include "render/texture/texture_loader.h"

#include <string>

#include "platform/file/file_system.h"
#include "render/datafile/data_strings.h"
#include "render/datafile/find_data_file.h"
#include "render/texture/counted_array.h"
#include "render/texture/texture_record.h"

namespace velmora {

namespace {
// Handles given to loaded textures; 0 is never one.
D3dTextureHandle g_nextHandle = 1;
}  // namespace

TextureRecord* LoadTexture(const char* fileName, int32_t) {
    if (!fileName) return nullptr;
    FileSystem* files = GameFileSystem();
    const std::string path = FindDataFile(fileName, nullptr, nullptr);
    if (!files || (!files->IsArchived(path.c_str()) && !files->IsLooseFileReadable(path.c_str()))) return nullptr;
    auto* record = new TextureRecord;
    record->name = DuplicateString(fileName);
    record->frames = NewCountedArray<TextureFrame>(1);
    record->frameCount = 1;
    record->frames[0].handle = g_nextHandle++;
    record->next = TextureList;
    TextureList = record;
    return record;
}

}  // namespace velmora
