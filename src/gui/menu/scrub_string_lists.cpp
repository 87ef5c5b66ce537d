#include "gui/menu/scrub_string_lists.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gui/surface/gui_fatal.h"
#include "platform/file/file_system.h"
#include "platform/file/find_data_file.h"
#include "platform/file/game_file.h"

namespace velmora {

// Global: every screen reads its fixed texts from them.
ScrubStringPage ScrubStringLists[kScrubStartPages] = {};

namespace {

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* out) {
    if (FileSystem* files = GameFileSystem()) {
        GameFile* file = files->OpenFile(path.c_str(), "rb", "Mengine", __LINE__);
        if (!file) return false;
        const bool ok = file->IsOpen() && file->ReadAll(*out);
        files->CloseFile(&file);
        return ok;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

ScrubStringPage LoadScrubStringLists(int page) {
    const char* const folders[] = {".\\rdata", ".\\data", nullptr};
    const std::string path = FindDataFile("rdata\\scrub.bin", folders, nullptr);
    std::vector<uint8_t> image;
    if (!ReadWholeFile(path, &image)) {
        GuiFatalError("Cannot open scrub.bin");
        return nullptr;
    }
    return ParseScrubStringPage(image.data(), image.size(), page);
}

}  // namespace velmora
