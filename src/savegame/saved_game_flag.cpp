#include "savegame/saved_game_flag.h"

namespace velmora {

int32_t SavedGameFlag = 0;
std::string SavePath;

void SetSavePath(const char* name) {
    // A copy first: name may point into SavePath itself.
    std::string copy = name ? name : "";
    SavePath = std::move(copy);
}

}  // namespace velmora
