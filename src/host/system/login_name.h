// The name the user logged in with, as the system knows it.
#pragma once

#include <string>

namespace velmora {

// Empty when the system cannot tell.
std::string HostLoginName();

}  // namespace velmora
