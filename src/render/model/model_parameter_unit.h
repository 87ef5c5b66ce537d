// The unit of a model's animation parameters: the value that stands for a
// whole range of a parameter (launches scale the animation factors of a
// moving object's type by it).
//
// Least version until models carry it: 1.0 for every model, and for none.
#pragma once

namespace velmora {

struct Model;

float ModelParameterUnit(const Model* model);

}  // namespace velmora
