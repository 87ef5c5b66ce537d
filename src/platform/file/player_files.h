// The player's own folder of the data folder: what this program wrote for
// the player under a name that a mounted archive also holds.
//
// An archive member is served before a loose file of the same name, so the
// shipped data stays what it is whatever loose copies lie beside it. A file
// the program wrote under such a name (a world layer saved in the editor, a
// cache built beside archived data) is the player's, though, and later
// reads of the name must get it, in this session and every later one,
// whatever copying, backing up or touching did to the file's dates. Such a
// file is written into "PlayerFiles" under the same relative name
// ("worlds\alpha\world.lay" -> "PlayerFiles\worlds\alpha\world.lay"), and
// the file layer serves a name from there before the archives and before
// the plain loose file. Nothing beside it records which copy is read: the
// file being there is the whole of it. Deleting it brings the archive's
// copy back.
#pragma once

#include <string>

namespace velmora {

inline constexpr const char* kPlayerFilesFolder = "PlayerFiles";

// The name of a file's place in the player's folder, in the file layer's
// spelling: "PlayerFiles\" followed by the name's components. False for a
// name that does not stay inside the data folder (a drive letter, a leading
// separator, a ".." component) or names no file (empty, a trailing
// separator), and for a name inside the player's folder already.
bool PlayerFileName(const char* name, std::string* playerName);

}  // namespace velmora
