/*
 * Defines the fortress builder pointer, null until a builder is opened.
 */
#include "frontend/fort_builder.h"

namespace velmora {

FortBuilder* TheFortBuilder = nullptr;

}  // namespace velmora
