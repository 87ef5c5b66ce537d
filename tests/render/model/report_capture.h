// Messages the application's report box showed during a model test, in
// order, without the line break the box adds.
#pragma once

#include <string>
#include <vector>

namespace velmora {

extern std::vector<std::string> gReports;

// Installs the headless box answerer that records every report (and
// clears the list); the second puts the default answerer back.
void CaptureReports();
void StopCapturingReports();

}  // namespace velmora
