// Designs by name for fortress tests: a design registered under a name is
// written as a version 1.2 design file into the general design folder of
// the game's file layer, with the smallest command unit on the core hex,
// so that fortresses load it through the real design-file loader.
#pragma once

#include <cstdint>
#include <string>

#include "support/design_file_writer.h"

namespace velmora::test {

// A design as a cell image: each entry a cell kind (0 empty, 2 normal,
// 3 fortified) by cell index x * 32 + y.
struct FortDesign {
    const char* name = nullptr;
    uint8_t cellKinds[1024] = {};
    float techLevel = 1.0f;
};

// The file's description (cells, tech level and the command unit).
DesignFileDesc DesignFileOf(const FortDesign& design);
// A small design the design check takes as it stands on the small unit
// table (fort_tuning_fixture.h), at any tech-level mode: the core and its
// two east-west neighbours, tech 3, style 1, the class 0 command unit at
// the core and a small unit east of it.
DesignFileDesc SoundSmallDesign();
// Writes the design's file (".\forts\general\<name>.for"); false when no
// file layer is up or the file could not be written.
bool RegisterFortDesign(const FortDesign* design);
// Writes raw design-file bytes under a name and extension in a folder of
// the file layer (e.g. ".\forts\general", "keep", ".for").
bool WriteDesignFileBytes(const std::string& folder, const std::string& name, const std::string& extension,
                          const std::vector<uint8_t>& bytes);
// Removes every file written by the two above.
void ClearFortDesigns();

}  // namespace velmora::test
