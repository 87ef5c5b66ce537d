#include "fort/builder_command.h"

namespace velmora {

void ExecuteBuilderCommand(Fort*) {}

}  // namespace velmora
