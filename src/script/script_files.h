// Where the script loaders find their files, and whether a file is there:
// asked before a load that must not end the program on a missing script.
#pragma once

#include <string>

namespace velmora {

// A mission script of a script folder (folder + "\" + name + ".bin"), and
// a fortress-AI script (".\aiscript\ai_fort\" + name + ".bin").
std::string MissionScriptPath(const std::string& folder, const char* name);
std::string AiScriptPath(const char* name);
// Whether the file layer can open the file.
bool ScriptFileExists(const std::string& path);

}  // namespace velmora
