/*
 * Loads one page of the interface texts by finding the file, reading it whole and passing the
 * bytes to ParseScrubStringPage.
 */
#include "gui/menu/scrub_string_lists.h"

#include "platform/file/read_whole_file.h"

#include <string>
#include <vector>

#include "gui/surface/gui_fatal.h"
#include "platform/file/file_system.h"
#include "platform/file/find_data_file.h"
#include "platform/file/game_file.h"

namespace velmora {

// Global: every screen reads its fixed texts from them.
ScrubStringPage ScrubStringLists[kScrubStartPages] = {};

ScrubStringPage LoadScrubStringLists(int page) {
    const char* const folders[] = {".\\rdata", ".\\data", nullptr};
    const std::string path = FindDataFile("rdata\\scrub.bin", folders, nullptr);
    std::vector<uint8_t> image;
    if (!ReadWholeFile(path, &image, "Mengine")) {
        GuiFatalError("Cannot open scrub.bin");
        return nullptr;
    }
    // The parser copies the strings, so the page outlives image; the caller frees it with
    // FreeScrubStringLists. It also rejects a page number out of range.
    return ParseScrubStringPage(image.data(), image.size(), page);
}

}  // namespace velmora
