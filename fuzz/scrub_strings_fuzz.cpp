// Hostile string-list files: the first byte chooses the page, the rest is
// read as "scrub.bin". Damage is reported through the 2D layer's fatal
// report, which here only counts; every page that parses is walked and
// freed; the strings together never hold more characters than the file.
#include <cstddef>
#include <cstdint>

#include "gui/menu/scrub_string_lists.h"
#include "gui/surface/gui_fatal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    static int reports = 0;
    SetGuiFatalHandler([](const char*) { ++reports; });
    if (size < 1) return 0;
    const int page = data[0] % 8;
    ScrubStringPage lists = ParseScrubStringPage(data + 1, size - 1, page);
    size_t characters = 0;
    for (int l = 0; l < ScrubListCount(lists); ++l)
        for (int s = 0; s < ScrubStringCount(lists[l]); ++s)
            for (const char* c = lists[l][s]; *c; ++c) characters += size_t(*c != 0);
    FreeScrubStringLists(lists);
    // Every character of every string comes from the file, once.
    if (characters > size) __builtin_trap();
    return 0;
}
