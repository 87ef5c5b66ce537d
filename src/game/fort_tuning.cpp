#include "game/fort_tuning.h"

namespace velmora {

FortTuning& TheFortTuning() {
    static FortTuning tuning;
    return tuning;
}

}  // namespace velmora
