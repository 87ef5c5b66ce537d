/*
 * Gives 1.0 for every argument, null included, without reading the model.
 */
#include "render/model/model_parameter_unit.h"

namespace velmora {

float ModelParameterUnit(const Model*) { return 1.0f; }

}  // namespace velmora
