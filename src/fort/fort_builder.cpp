#include "fort/fort_builder.h"

namespace velmora {

// The one builder screen of the program, open or not.
FortBuilder* TheFortBuilder = nullptr;

}  // namespace velmora
