#include "render/instance/model_instance.h"

namespace velmora {

ModelInstance::~ModelInstance() { FreeVertexPositions(this); }

void ModelInstance::CacheVertexPositions(ModelInstance*) {}

void ModelInstance::FreeVertexPositions(ModelInstance* instance) {
    if (!instance) return;
    delete[] instance->cachedPositions;
    instance->cachedPositions = nullptr;
    instance->cachedPositionCount = 0;
}

}  // namespace velmora
