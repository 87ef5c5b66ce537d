// Collision data of the world's models, kept in the three model banks.
//
// Least version until collision data is built: models are listed in their
// bank by name, and preparing the world's collision only notes the call.
#pragma once

namespace velmora {

class ModelManager;
struct Model;

void AddModelToBank(ModelManager* bank, Model* model);
void PrepareWorldCollision(ModelManager* structures, ModelManager* mountains, ModelManager* ledges);

}  // namespace velmora
