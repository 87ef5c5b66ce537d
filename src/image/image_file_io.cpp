/*
 * Moves whole files between memory and the game's file system. Both functions report the byte
 * count to the file observer while the file is still open, and keep the outcome in a local so that
 * the close happens after a failed transfer too.
 */
#include "image/image_file_io.h"

#include "platform/file/file_observer.h"
#include "platform/file/file_system.h"

namespace velmora {

bool ReadImageFileBytes(const char* path, std::vector<uint8_t>& out) {
    out.clear();
    FileSystem* files = GameFileSystem();
    if (!files || !path) return false;
    GameFile* file = files->OpenFile(path, "rb", __FILE__, __LINE__);
    if (!file) return false;
    const bool ok = file->ReadAll(out);
    NotifyFileRead(file, long(out.size()));
    files->CloseFile(&file);
    return ok;
}

int WriteImageFileBytes(const char* path, std::span<const uint8_t> data) {
    FileSystem* files = GameFileSystem();
    if (!files || !path) return 1;
    GameFile* file = files->OpenFile(path, "wb", __FILE__, __LINE__);
    if (!file) return 1;
    // Empty data skips the write; 0 bytes written of 0 is a success.
    const size_t written = data.empty() ? 0 : file->Write(data.data(), 1, data.size());
    NotifyFileWrite(file, long(written));
    files->CloseFile(&file);
    return written == data.size() ? 0 : 2;
}

}  // namespace velmora
