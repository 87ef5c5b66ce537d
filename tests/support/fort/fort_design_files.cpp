/*
 * Puts fort design files on disk for tests and removes them again. A design is turned into a
 * description, then into bytes, and written to a path the file layer resolves. Each resolved path
 * goes into a list shared by the whole process, so removal works even when the file layer is gone,
 * while writing needs it present.
 */
#include "support/fort/fort_design_files.h"

#include <cstdio>
#include <vector>

#include "fort/fort_file.h"
#include "platform/file/file_system.h"
#include "support/fort/fort_tuning_fixture.h"

namespace velmora::test {

namespace {
// The files written since the last clear (as resolved on disk).
std::vector<std::string> g_written;
}  // namespace

// Kinds other than 2 and 3 are left out. The index splits into i / 32 and i % 32, so 528 gives 16,
// 16. The command unit is added there whatever units the design holds.
DesignFileDesc DesignFileOf(const FortDesign& design) {
    DesignFileDesc desc;
    desc.techLevel = design.techLevel;
    desc.name = design.name ? design.name : "";
    for (int i = 0; i < 1024; ++i)
        if (design.cellKinds[i] == 2 || design.cellKinds[i] == 3)
            desc.cells.push_back(DesignCellDesc{i / 32, i % 32, design.cellKinds[i] == 3, false});
    desc.units.push_back(DesignUnitDesc{0, 16, 16, uint16_t(kTestUnitCommand8), kTestShortNames[kTestUnitCommand8]});
    return desc;
}

DesignFileDesc SoundSmallDesign() {
    DesignFileDesc desc;
    desc.techLevel = 3.0f;
    desc.style = 1;
    desc.name = "Keeper";
    desc.cells = {{16, 16, false, false}, {17, 16, false, false}, {15, 16, false, false}};
    desc.units = {{0, 16, 16, uint16_t(kTestUnitCommand8), kTestShortNames[kTestUnitCommand8]},
                  {0, 17, 16, uint16_t(kTestUnitSmall), kTestShortNames[kTestUnitSmall]}};
    return desc;
}

bool WriteDesignFileBytes(const std::string& folder, const std::string& name, const std::string& extension,
                          const std::vector<uint8_t>& bytes) {
    FileSystem* files = GameFileSystem();
    if (!files) return false;
    // Every folder of the path, outermost first.
    for (size_t at = folder.find('\\', 2); ; at = folder.find('\\', at + 1)) {
        // Searching from 2 passes the backslash of a leading ".\", so ".\forts\general" makes
        // ".\forts" first and then, at npos, the whole path.
        files->MakeDirectory(folder.substr(0, at).c_str());
        if (at == std::string::npos) break;
    }
    const std::string path = files->ResolvePath((folder + "\\" + name + extension).c_str());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    std::fclose(f);
    // Recorded even after a short write, so that a partial file is removed too.
    g_written.push_back(path);
    return ok;
}

bool RegisterFortDesign(const FortDesign* design) {
    if (!design || !design->name) return false;
    return WriteDesignFileBytes(".\\forts\\general", design->name, ".for", WriteDesignFile(DesignFileOf(*design)));
}

void ClearFortDesigns() {
    // A path written twice is listed twice; its second removal fails and is ignored. Folders stay
    // behind.
    for (const std::string& path : g_written) std::remove(path.c_str());
    g_written.clear();
}

}  // namespace velmora::test
