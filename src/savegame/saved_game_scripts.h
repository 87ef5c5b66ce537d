// The scripts a saved game runs on: its world's mission script of the
// saved kind and number, and the fortress-AI script. A load brings both in
// and the script loader ends the program on a missing one, so a save whose
// scripts this installation lacks is refused before anything is loaded.
#pragma once

#include <string>

#include "savegame/save_header_record.h"

namespace velmora {

// "single<n>" for a set-up game, "multi<n>" for a network game, else
// "mission<n>", n the saved mission script number.
std::string SavedMissionScriptName(const SaveHeaderRecord& header);
// Whether the saved world's script folder holds that mission script and
// the fortress-AI script is there.
bool SavedGameScriptsInstalled(const SaveHeaderRecord& header);

}  // namespace velmora
