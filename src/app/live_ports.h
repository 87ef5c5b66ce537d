// The application frame's connections to the input and sound services, as
// the port table uses them by default.
#pragma once

#include "app/app_ports.h"

namespace velmora {

void ConnectInputPorts(AppPorts& ports);
void ConnectSoundPorts(AppPorts& ports);

}  // namespace velmora
