/*
 * Derives the mission script's name from the header and tests that it and the fortress-AI script
 * exist, loading neither.
 */
#include "savegame/saved_game_scripts.h"

#include "render/palette/world_table.h"
#include "script/script_files.h"

namespace velmora {

namespace {

constexpr const char* kFortAiScript = "fortai";

}  // namespace

std::string SavedMissionScriptName(const SaveHeaderRecord& h) {
    // The set-up flag wins over the network flag: with both set, script 12 is "single12".
    const char* kind = h.setupGame ? "single" : (h.networkGame ? "multi" : "mission");
    return kind + std::to_string(int(h.missionScript));
}

bool SavedGameScriptsInstalled(const SaveHeaderRecord& h) {
    const std::string mission = SavedMissionScriptName(h);
    return ScriptFileExists(MissionScriptPath(WorldRowOf(h.world).aiScriptFolder, mission.c_str())) &&
           ScriptFileExists(AiScriptPath(kFortAiScript));
}

}  // namespace velmora
