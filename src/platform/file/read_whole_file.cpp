/*
 * Reads through the file layer whenever one exists; a file that layer cannot open is not then
 * tried on the host.
 */
#include "platform/file/read_whole_file.h"

#include <fstream>
#include <iterator>

#include "platform/file/file_system.h"
#include "platform/file/game_file.h"

namespace velmora {

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* out, const char* owner) {
    if (FileSystem* files = GameFileSystem()) {
        GameFile* file = files->OpenFile(path.c_str(), "rb", owner, __LINE__);
        if (!file) return false;
        // An object can exist without being open, so both are tested; CloseFile runs either way.
        const bool ok = file->IsOpen() && file->ReadAll(*out);
        files->CloseFile(&file);
        return ok;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace velmora
