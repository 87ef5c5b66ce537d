/*
 * Merges repeated snapshots of the link tables into one report and rewrites the whole file when
 * the merge changes something. Start, frame and stop share the same probe step. The start has to
 * come first, since it alone sets the path and turns on the flag the other two test.
 */
#include "app/link_report.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "platform/base/link_registry.h"

namespace velmora {
namespace {

struct LinkReport {
    bool enabled = false;
    std::string path;
    // (table, slot) -> seen installed.
    std::map<std::pair<std::string, std::string>, bool> slots;
    bool written = false;
};

// The one report of the program's run.
LinkReport& Report() {
    static LinkReport report;
    return report;
}

void Write(LinkReport& r) {
    const std::string temporary = r.path + ".tmp";
    // The lines go to a side file that is then renamed over the report, so a crash halfway through
    // leaves the last report whole.
    FILE* file = std::fopen(temporary.c_str(), "w");
    if (!file) {
        std::fprintf(stderr, "Velmora: the link report %s cannot be written\n", r.path.c_str());
        // One failed open ends reporting for the run, so the message does not come again each
        // frame.
        r.enabled = false;
        return;
    }
    for (const auto& [key, installed] : r.slots)
        std::fprintf(file, "%s\t%s\t%s\n", key.first.c_str(), key.second.c_str(), installed ? "installed" : "default");
    const bool written = std::fclose(file) == 0;
    // A failed rename clears the flag, so the next probe writes again even without news.
    if (written) r.written = std::rename(temporary.c_str(), r.path.c_str()) == 0;
}

void Probe(LinkReport& r) {
    bool news = false;
    for (const LinkTableState& table : ProbeLinkTables()) {
        for (const LinkSlotState& slot : table.slots) {
            // A known slot keeps its entry: one probed as default, installed, default stays
            // "installed", and only the first two probes count as news.
            auto [at, inserted] = r.slots.try_emplace({table.name, slot.name}, false);
            if (inserted) news = true;
            if (!slot.atDefault && !at->second) {
                at->second = true;
                news = true;
            }
        }
    }
    // The first probe always writes: a run without any table says so.
    if (news || !r.written) Write(r);
}

}  // namespace

void StartLinkReport() {
    LinkReport& r = Report();
    const char* path = std::getenv("VELMORA_LINK_REPORT");
    r.enabled = path && *path;
    if (!r.enabled) return;
    r.path = path;
    Probe(r);
}

void LinkReportAfterFrame() {
    LinkReport& r = Report();
    if (r.enabled) Probe(r);
}

void StopLinkReport() {
    LinkReport& r = Report();
    if (r.enabled) Probe(r);
}

}  // namespace velmora
