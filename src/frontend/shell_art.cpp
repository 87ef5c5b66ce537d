/*
 * Puts the rdata folder ahead of data when art blocks are looked up.
 */
#include "frontend/shell_art.h"

namespace velmora {

const char* const kShellArtFolders[3] = {".\\rdata", ".\\data", nullptr};

}  // namespace velmora
