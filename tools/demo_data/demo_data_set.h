// The demo data set: a small, complete data folder composed from the
// fixture writers of tests/support, so that the program can be shown and
// played without any other data. Everything is generated from parameters
// here and in the writers (flat colours, a pixel font, tones); the same
// call writes the same bytes every time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::demo {

// One file of the set: its path below the folder ("rdata/menu.bin") and,
// when it goes into the archive, the member name as the game spells the
// open (".\rdata\menu.bin"); empty for a loose file.
struct DemoFile {
    std::string path;
    std::string member;
    std::vector<uint8_t> bytes;
};

// Every file of the set, in a fixed order (before packing).
std::vector<DemoFile> ComposeDemoFiles();

// The archive that holds the packed members.
inline constexpr const char* kDemoArchive = "DATA/DATA0000.ZPR";
// The set's stamp, for copies to see a change: lines of tab-separated
// fields, "set <hash>", "world <name> <hash>" per world folder, and
// "file <path>" per file the set puts into the folder (archive included).
inline constexpr const char* kDemoStamp = "demo.stamp";

// Writes the set into folder: loose files, the archive and the stamp.
// A folder that exists must be empty or hold an earlier set (its stamp);
// anything else is refused so that no other folder is ever cleared.
// False with a reason when it cannot.
bool WriteDemoDataSet(const std::string& folder, std::string* reason);

// The names of the set's files as written (archive and stamp included),
// sorted; for the checks.
std::vector<std::string> DemoFileNames(const std::string& folder);

}  // namespace velmora::demo
