/*
 * Builds, describes and frees the records of the menu's disk lists. The two readers turn a find
 * record into an unlinked entry that the caller owns, and return null when a text does not fit.
 * For designs, Describe asks the installed FortClassReader for the class and looks up its name in
 * the first string page, so both must be in place before a list is built.
 */
#include "gui/menu/menu_list_entry.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <string>

#include "gui/menu/scrub_string_lists.h"
#include "platform/base/link_registry.h"

namespace velmora {
namespace {

FortClassReader g_fortClassReader = nullptr;

const LinkTableRegistration kFortClassReaderLinkTable("FortClassReader", [] {
    return LinkSlotList{{"reader", SameLink(g_fortClassReader, FortClassReader(nullptr))}};
});
constexpr int kClassNameList = 6;

// Copies text into a field of the entry; false when it does not fit.
bool CopyField(char (&field)[kMenuListFieldSize], const std::string& text) {
    // The closing NUL needs room too: 255 characters fit, 256 do not.
    if (text.size() >= sizeof field) return false;
    std::memcpy(field, text.c_str(), text.size() + 1);
    return true;
}

// The name without its 4-character extension; names of 4 characters or
// fewer stay whole.
std::string WithoutExtension(const std::string& name) {
    // Cuts by length without looking for a dot: "AB.for" becomes "AB", while ".for" stays whole.
    return name.size() > 4 ? name.substr(0, name.size() - 4) : name;
}

// Reads the file at entry->path, so the path must be filled in first. An unreadable file has no
// class name and gets an empty description.
void Describe(MenuListEntry* entry) {
    entry->kind = ReadFortClass(entry->path);
    const char* className = FortClassName(entry->kind);
    CopyField(entry->description, className ? className : "");
}

}  // namespace

void SetFortClassReader(FortClassReader reader) { g_fortClassReader = reader; }

int32_t ReadFortClass(const char* path) { return g_fortClassReader ? g_fortClassReader(path) : kMenuListUnreadable; }

const char* FortClassName(int32_t fortClass) {
    // Stops kMenuListUnreadable here, before ScrubString could log it as a missing string.
    if (fortClass < 0 || fortClass >= kFortClassCount) return nullptr;
    return ScrubString(ScrubStringLists[0], kClassNameList, fortClass);
}

MenuListEntry* ReadFortListEntry(const FindRecord& found) {
    auto* entry = new MenuListEntry;
    if (!CopyField(entry->path, "forts\\" + found.name) || !CopyField(entry->name, WithoutExtension(found.name))) {
        delete entry;
        return nullptr;
    }
    Describe(entry);
    entry->time = found.writeTime;
    return entry;
}

MenuListEntry* ReadFileListEntry(const FindRecord& found, const char* folder, const char* extension) {
    auto* entry = new MenuListEntry;
    entry->time = found.writeTime;
    bool fits = true;
    if (found.attributes & kFindDirectory) {
        entry->kind = kMenuListFolder;
        // The name carries the backslash that FolderAfter relies on when it compares and joins
        // names; the path goes without it.
        fits = CopyField(entry->name, found.name + "\\") && CopyField(entry->path, std::string(folder) + found.name);
    } else {
        fits = CopyField(entry->path, std::string(folder) + found.name) &&
               CopyField(entry->name, WithoutExtension(found.name));
        // Other files keep kind 0 and an empty description. An unreadable design is still
        // returned, with kind -1.
        if (fits && extension && strcasecmp(extension, ".for") == 0) Describe(entry);
    }
    if (!fits) {
        delete entry;
        return nullptr;
    }
    return entry;
}

void FreeMenuList(MenuListEntry* head) {
    while (head) {
        // Taken before the delete, which frees the entry that holds it.
        MenuListEntry* next = head->next;
        delete head;
        head = next;
    }
}

int32_t MenuListCount(const MenuListEntry* head) {
    int32_t n = 0;
    for (; head; head = head->next) ++n;
    return n;
}

MenuListEntry* MenuListAt(MenuListEntry* head, int32_t index) {
    // Running off the end leaves head null, which is the answer for an index too large.
    if (index < 0) return nullptr;
    while (head && index-- > 0) head = head->next;
    return head;
}

}  // namespace velmora
