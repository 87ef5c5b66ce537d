// Destroying loaded models at the end of a game.
#pragma once

#include <cstdint>

namespace velmora {

struct Model;
class ModelList;

// Frees the model's name and every cell of its grid of buffer-record
// arrays (records last first: parts, patch chain, execute buffer with the
// released marker), then the grid arrays; with bit 0 of flags also the
// model itself.
void DeleteModel(Model* model, uint8_t flags);

// Deletes every model of the list (cursor walk), then removes every node.
void DeleteListedModels(ModelList* list);

}  // namespace velmora
