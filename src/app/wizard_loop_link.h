// The connection wizard's own loop as one of the program's passes: a
// scripted run's input reaches it, the fixed clock steps, its pictures are
// written, the page it shows is traced in the run log, and what it draws
// is shown on the display.
#pragma once

namespace velmora {

// Installs the wizard loop's routines and the connection screen's present
// (start-up).
void InstallWizardLoopLinks();

}  // namespace velmora
