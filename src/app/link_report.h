// The link report, a run instrument: with VELMORA_LINK_REPORT naming a
// file, the program probes every registered link table after each frame
// and keeps, for each slot, whether it was ever seen installed (holding
// anything but its start value) during the run. The file is rewritten
// whenever a slot is seen installed for the first time, so that it holds
// everything up to a crash or an early exit. Lines, tab-separated:
//   <table> <slot> installed|default
// Without the setting nothing is probed.
#pragma once

namespace velmora {

// Reads the setting; a probe is taken at once (the start-up's installs).
void StartLinkReport();
// After each frame: probes again and writes the file on news.
void LinkReportAfterFrame();
// The last probe, and the file written.
void StopLinkReport();

}  // namespace velmora
