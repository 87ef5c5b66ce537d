// Messages reported during a model test, in order.
#pragma once

#include <string>
#include <vector>

#include "app/report_error.h"

namespace velmora {

extern std::vector<std::string> gReports;

}  // namespace velmora
