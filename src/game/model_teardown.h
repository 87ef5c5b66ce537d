// Destroying loaded models at the end of a game.
#pragma once

#include <cstdint>

// DeleteModel is the model records' own teardown.
#include "render/model/model_records.h"

namespace velmora {

class ModelList;

// Deletes every model of the list (cursor walk), then removes every node.
void DeleteListedModels(ModelList* list);

}  // namespace velmora
