#include "world/collision_data.h"

#include "platform/debug/call_trace.h"
#include "render/model/model_records.h"
#include "render/scene/fort_render_services.h"

namespace velmora {

void AddModelToBank(ModelManager* bank, Model* model) {
    if (bank && model) bank->AddModel(model->name, 0);
}

void PrepareWorldCollision(ModelManager* structures, ModelManager*, ModelManager*) {
    TraceCall("PrepareWorldCollision", structures);
}

}  // namespace velmora
