#include "app/wizard_loop_link.h"

#include "app/display_setup.h"
#include "app/link_report.h"
#include "app/run_instruments.h"
#include "frontend/connection_screen.h"
#include "network/net_connection.h"
#include "network/wizard/connection_wizard.h"
#include "network/wizard/wizard_loop_links.h"
#include "platform/base/run_log.h"

namespace velmora {

namespace {

// The whole screen: the wizard's pages are drawn whole each pass and mark
// no dirty rectangles of the front end's.
void ShowWholeScreen() { PresentFrame(1); }

// What the run log last said of the wizard; a run's scripts and checks
// read the page shown, whether the address prompt is open, how many games
// the game list holds and whether the wizard has ended.
struct WizardTrace {
    int32_t page = -1;
    bool prompt = false;
    int32_t games = -1;
    bool ended = false;
};

void TraceWizard(const ConnectionWizard& wizard) {
    static WizardTrace last;
    const WizardTrace now{wizard.Page(), wizard.prompt.open, ListCount(wizard.ShownSessions()), wizard.Ended()};
    if (now.page == last.page && now.prompt == last.prompt && now.games == last.games && now.ended == last.ended)
        return;
    last = now;
    RunLog("wizard\t%u\t%d\t%s\tprompt=%d\tgames=%d\tended=%d", RunFrameNumber(), int(now.page),
           wizard.PageTitle().c_str(), now.prompt ? 1 : 0, int(now.games), now.ended ? 1 : 0);
}

void AfterWizardPass(const ConnectionWizard& wizard) {
    TraceWizard(wizard);
    RunInstrumentsAfterFrame();
    LinkReportAfterFrame();
}

}  // namespace

void InstallWizardLoopLinks() {
    TheWizardLoopLinks.beforePass = RunInstrumentsBeforeFrame;
    TheWizardLoopLinks.showBackBuffer = ShowWholeScreen;
    TheWizardLoopLinks.afterPass = AfterWizardPass;
    TheConnectionScreenServices.present = ShowWholeScreen;
}

}  // namespace velmora
