// Compiled scripts (".bin", version 1.62) and the two loaded script images.
//
// A script file is a 20-byte header {f32 version, u32 code length, u32
// string length, u32 name length, u32 name count} followed by the code,
// string and name blocks. The code block begins with the u16 entry table;
// the machines use entries 0, 1 and 2.
//
// Machines share ownership of the image they were built on, so a reload
// never frees code that a live machine still runs: the old image goes with
// its last machine.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace velmora {

class GameFile;
struct WorldObject;

inline constexpr float kScriptFileVersion = 1.62f;
inline constexpr size_t kScriptHeaderSize = 20;
// Entries 0..2 of the entry table must lie in the code block.
inline constexpr size_t kScriptMinCodeSize = 6;

struct ScriptImage {
    std::string path;           // the file it was loaded from, for reports
    std::vector<uint8_t> code;  // empty: no code block
    std::vector<char> strings;  // NUL-terminated (a final NUL is added when missing)
    std::vector<char> names;    // the names, NUL-separated, ending in a NUL
    int32_t nameCount = 0;
    // One object per name (null where no world object has it); empty when
    // the script has no name block.
    std::vector<WorldObject*> nameObjects;

    // Code offsets at which a fault was already reported.
    mutable std::set<uint32_t> reportedFaults;
};

// The loaded mission script and fortress-AI script; null before the first
// load.
extern std::shared_ptr<const ScriptImage> MissionScriptImage;
extern std::shared_ptr<const ScriptImage> AiScriptImage;

// Why a script file could not be read.
enum class ScriptReadError {
    None,
    HeaderShort,  // fewer than 20 bytes
    Version,      // version other than 1.62
    BlockShort,   // blocks longer than the file, or a code block without entries 0..2
};

// Reads a script file into image and resolves its names against the placed
// world objects (filter kind 6). version receives the file's version.
ScriptReadError ReadScriptImage(GameFile* file, ScriptImage& image, float* version);

// Load the mission script (world script folder + "\" + name + ".bin") or
// the fortress-AI script (".\aiscript\ai_fort\" + name + ".bin"). 0 on
// success; a failure is reported and ends the program.
int LoadMissionScript(const char* name);
int LoadAiScript(const char* name);
// Lets go of both loaded images (machines keep theirs until they go).
void FreeScriptImages();

}  // namespace velmora
