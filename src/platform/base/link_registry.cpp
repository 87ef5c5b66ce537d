#include "platform/base/link_registry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace velmora {
namespace {

struct Entry {
    const char* name;
    LinkTableProbe probe;
};

// Filled while the program's statics are made, before main: a function's
// own static, so that it exists before the first registration whatever
// the order in which the files' statics run.
std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

}  // namespace

void RegisterLinkTable(const char* name, LinkTableProbe probe) {
    std::vector<Entry>& entries = Entries();
    for (const Entry& e : entries) {
        if (std::strcmp(e.name, name) == 0) {
            std::fprintf(stderr, "link table \"%s\" registered twice\n", name);
            std::abort();
        }
    }
    entries.push_back({name, probe});
}

std::vector<LinkTableState> ProbeLinkTables() {
    std::vector<LinkTableState> tables;
    tables.reserve(Entries().size());
    for (const Entry& e : Entries()) tables.push_back({e.name, e.probe()});
    std::sort(tables.begin(), tables.end(),
              [](const LinkTableState& a, const LinkTableState& b) { return a.name < b.name; });
    return tables;
}

}  // namespace velmora
