#include "gui/menu/scrub_string_lists.h"

#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "gui/surface/gui_fatal.h"
#include "platform/base/byte_io.h"
#include "platform/base/run_log.h"

namespace velmora {

namespace {

constexpr uint8_t kCommandEnd = 0;
constexpr uint8_t kCommandStringList = 5;
const char* const kBadData = "Encountered bad Scrub command code";

char* CopyString(const char* s, size_t length) {
    char* copy = new char[length + 1];
    std::memcpy(copy, s, length);
    copy[length] = 0;
    return copy;
}

void FreeList(StringList list) {
    if (!list) return;
    for (char** s = list; *s; ++s) delete[] *s;
    delete[] list;
}

// Reads the list starting at `at` (just after its command byte): strings up
// to the empty one, which must lie in the file with the byte after it.
// The position of the next command goes to *next; null for a list the file
// does not hold.
StringList ReadList(const uint8_t* data, size_t size, size_t at, size_t* next) {
    std::vector<std::pair<size_t, size_t>> strings;  // start, length
    size_t pos = at;
    for (;;) {
        const void* end = pos < size ? std::memchr(data + pos, 0, size - pos) : nullptr;
        if (!end) return nullptr;
        const size_t length = size_t(static_cast<const uint8_t*>(end) - (data + pos));
        if (length == 0) break;
        strings.emplace_back(pos, length);
        pos += length + 1;
    }
    // The empty string's NUL and the byte the reader skips after it.
    if (pos + 2 > size) return nullptr;
    *next = pos + 2;
    StringList list = new char*[strings.size() + 1];
    for (size_t i = 0; i < strings.size(); ++i)
        list[i] = CopyString(reinterpret_cast<const char*>(data + strings[i].first), strings[i].second);
    list[strings.size()] = nullptr;
    return list;
}

ScrubStringPage Bad(ScrubStringPage lists, const char* text) {
    FreeScrubStringLists(lists);
    GuiFatalError("%s", text);
    return nullptr;
}

}  // namespace

ScrubStringPage ParseScrubStringPage(const uint8_t* data, size_t size, int page) {
    if (!data || size < 4 || page < 0) return Bad(nullptr, kBadData);
    const uint32_t count = LoadU32LE(data);
    if (uint32_t(page) >= count || 4 + uint64_t(count) * 4 > size) return Bad(nullptr, kBadData);
    // Pages count from the back of the offset table.
    const uint32_t record = LoadU32LE(data + 4 * (uint64_t(count) - uint32_t(page)));
    if (uint64_t(record) + 4 > size) return Bad(nullptr, kBadData);
    const uint32_t n = LoadU32LE(data + record);
    const uint64_t stream = uint64_t(record) + 4 + uint64_t(n) * 4;
    if (stream > size) return Bad(nullptr, kBadData);

    ScrubStringPage lists = new StringList[size_t(n) + 1]();
    size_t held = 0;
    size_t pos = size_t(stream);
    for (;;) {
        if (pos >= size) return Bad(lists, kBadData);
        const uint8_t command = data[pos];
        if (command == kCommandEnd) break;
        if (command != kCommandStringList) return Bad(lists, kBadData);
        // A page with more lists than its count has no room for them.
        if (held >= n) return Bad(lists, kBadData);
        size_t next = 0;
        StringList list = ReadList(data, size, pos + 1, &next);
        if (!list) return Bad(lists, kBadData);
        lists[held++] = list;
        pos = next;
    }
    lists[held] = nullptr;
    return lists;
}

void FreeScrubStringLists(ScrubStringPage lists) {
    if (!lists) return;
    for (StringList* l = lists; *l; ++l) FreeList(*l);
    delete[] lists;
}

int ScrubListCount(const ScrubStringPage lists) {
    int n = 0;
    if (lists)
        while (lists[n]) ++n;
    return n;
}

int ScrubStringCount(const StringList list) {
    int n = 0;
    if (list)
        while (list[n]) ++n;
    return n;
}

const char* ScrubString(const ScrubStringPage lists, int list, int index) {
    const char* found = nullptr;
    if (list >= 0 && index >= 0 && list < ScrubListCount(lists) && index < ScrubStringCount(lists[list]))
        found = lists[list][index];
    if (!found && RunLogEnabled()) {
        int page = -1;
        for (int p = 0; p < int(std::size(ScrubStringLists)); ++p)
            if (lists && ScrubStringLists[p] == lists) page = p;
        RunLog("miss\tstring\tpage %d\tlist %d entry %d", page, list, index);
    }
    return found;
}

}  // namespace velmora
