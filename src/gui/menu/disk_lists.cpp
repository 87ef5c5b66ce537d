/*
 * Turns folder searches into sorted, doubly linked menu lists. FindFiles supplies the records, the
 * entry readers make heap entries of them, and InsertOrdered links each at its place, so no
 * separate sort is needed. The caller owns the resulting list; BuildFortList itself frees the one
 * it replaces. FolderAfter gives the folder to scan next once a folder entry is chosen.
 */
#include "gui/menu/disk_lists.h"

#include <strings.h>

#include <cstring>

namespace velmora {
namespace {

const char* const kFixedFortNames[kFixedFortEntries] = {"MYSTERY SHIP",   "Random Ionus",  "Random Atmus",
                                                        "Random Cumulus", "Random Nimbus", "Random Hurricane"};

// at must be a member of the list: with a null at, *head stays as it was and the entry is linked
// to nothing, so an empty list needs Append.
void InsertBefore(MenuListEntry** head, MenuListEntry* at, MenuListEntry* entry) {
    entry->next = at;
    entry->previous = at ? at->previous : nullptr;
    if (at) {
        if (at->previous) at->previous->next = entry;
        else *head = entry;
        at->previous = entry;
    }
}

void Append(MenuListEntry** head, MenuListEntry* entry) {
    if (!*head) {
        *head = entry;
        entry->previous = entry->next = nullptr;
        return;
    }
    MenuListEntry* last = *head;
    while (last->next) last = last->next;
    last->next = entry;
    entry->previous = last;
    entry->next = nullptr;
}

// Inserts before the first entry that should follow it.
template <typename Follows>
void InsertOrdered(MenuListEntry** head, MenuListEntry* entry, Follows follows) {
    for (MenuListEntry* at = *head; at; at = at->next)
        if (follows(*at, *entry)) {
            InsertBefore(head, at, entry);
            return;
        }
    Append(head, entry);
}

}  // namespace

int32_t BuildFortList(MenuListEntry** head, const char* extension) {
    FreeMenuList(*head);
    *head = nullptr;
    int32_t count = 0;
    const std::string pattern = std::string("forts\\*.") + (extension ? extension : "");
    for (const FindRecord& found : FindFiles(pattern.c_str())) {
        if (found.attributes & kFindDirectory) continue;
        MenuListEntry* entry = ReadFortListEntry(found);
        if (!entry) continue;
        // Not linked yet, so a plain delete is enough, and it is left out of the count.
        if (entry->kind == kMenuListUnreadable) {
            delete entry;
            continue;
        }
        // Class ascending; within a class the newer file first; an equal
        // time goes after the entries already there.
        InsertOrdered(head, entry, [](const MenuListEntry& at, const MenuListEntry& e) {
            // With (class 0, time 50) listed, a new class 0 entry of time 70 stops there, since 50
            // < 70, and goes in front of it.
            return at.kind > e.kind || (at.kind == e.kind && at.time < e.time);
        });
        ++count;
    }
    // Counts down because each entry goes in at the front, which leaves kind 0 first. These kinds
    // overlap the fortress classes, but the fixed entries have an empty path.
    for (int i = kFixedFortEntries - 1; i >= 0; --i) {
        auto* fixed = new MenuListEntry;
        fixed->kind = i;
        std::strcpy(fixed->name, kFixedFortNames[i]);
        if (*head) InsertBefore(head, *head, fixed);
        else Append(head, fixed);
    }
    return count + kFixedFortEntries;
}

MenuListEntry* ScanFileList(const char* folder, const char* extension) {
    MenuListEntry* head = nullptr;
    const std::string base = folder ? folder : "";
    const std::string ext = extension ? extension : "";
    auto byName = [](const MenuListEntry& at, const MenuListEntry& e) { return strcasecmp(at.name, e.name) > 0; };
    const std::string files = base + "*" + (ext.empty() || ext[0] == '.' ? ext : "." + ext);
    for (const FindRecord& found : FindFiles(files.c_str())) {
        if (found.attributes & kFindDirectory) continue;
        if (MenuListEntry* entry = ReadFileListEntry(found, base.c_str(), ext.c_str()))
            InsertOrdered(&head, entry, byName);
    }
    // Folder names need not carry the extension, so they get a search of their own. The first
    // search skips directories, so nothing is listed twice.
    for (const FindRecord& found : FindFiles((base + "*.*").c_str())) {
        if (!(found.attributes & kFindDirectory) || found.name == ".") continue;
        if (MenuListEntry* entry = ReadFileListEntry(found, base.c_str(), ext.c_str()))
            InsertOrdered(&head, entry, byName);
    }
    return head;
}

std::string FolderAfter(const char* folder, const MenuListEntry& entry) {
    std::string current = folder ? folder : "";
    if (entry.kind != kMenuListFolder) return current;
    if (std::strcmp(entry.name, "..\\") == 0) {
        // The closing backslash goes first, or the search below would find it and stay on the same
        // level. "forts\" becomes "forts", which has no backslash left, so the result is empty.
        if (!current.empty() && current.back() == '\\') current.pop_back();
        const size_t slash = current.find_last_of('\\');
        return slash == std::string::npos ? std::string() : current.substr(0, slash + 1);
    }
    return current + entry.name;
}

}  // namespace velmora
