/*
 * Builds script paths from a bare name, and tests a path by opening the file for reading and
 * closing it at once; without a file system, nothing exists.
 */
#include "script/script_files.h"

#include "platform/file/file_system.h"

namespace velmora {

std::string MissionScriptPath(const std::string& folder, const char* name) {
    return folder + "\\" + name + ".bin";
}

std::string AiScriptPath(const char* name) { return std::string(".\\aiscript\\ai_fort\\") + name + ".bin"; }

bool ScriptFileExists(const std::string& path) {
    FileSystem* files = GameFileSystem();
    if (!files) return false;
    GameFile* file = files->OpenFile(path.c_str(), "rb", __FILE__, __LINE__);
    if (!file) return false;
    files->CloseFile(&file);
    return true;
}

}  // namespace velmora
