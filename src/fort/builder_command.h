// The fortress's builder command, run once per tick.
//
// Least version until the builder is built: nothing is built.
#pragma once

namespace velmora {

struct Fort;

void ExecuteBuilderCommand(Fort* fort);

}  // namespace velmora
