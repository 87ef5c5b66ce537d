/*
 * Turns a world number into its folder, with any number outside 0 to 13 giving the first world,
 * and holds the current script folder. That folder is empty until it is set, and the returned
 * reference shows later changes.
 */
#include "world/world_folders.h"

namespace velmora {

namespace {
constexpr const char* kWorldFolders[14] = {
    ".\\worlds\\greyvale", ".\\worlds\\charcoal", ".\\worlds\\twilight", ".\\worlds\\lizard",
    ".\\worlds\\sawtooth", ".\\worlds\\queens",   ".\\worlds\\glacier",  ".\\worlds\\swallowd",
    ".\\worlds\\lavalake", ".\\worlds\\mirror",   ".\\worlds\\meadow",   ".\\worlds\\crystal",
    ".\\worlds\\fort",     ".\\worlds\\empty"};
// The current AI-script folder, read by the script loaders.
std::string g_scriptFolder;
}  // namespace

const char* WorldFolder(int32_t world) { return world >= 0 && world < 14 ? kWorldFolders[world] : kWorldFolders[0]; }

const std::string& WorldScriptFolder() { return g_scriptFolder; }
void SetWorldScriptFolder(const std::string& folder) { g_scriptFolder = folder; }

}  // namespace velmora
