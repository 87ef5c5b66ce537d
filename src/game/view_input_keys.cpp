#include "game/view_input_keys.h"

namespace velmora {

ViewInputKeys SampledViewKeys;

}  // namespace velmora
