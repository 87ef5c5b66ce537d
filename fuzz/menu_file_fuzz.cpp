// Hostile menu definition files: every image is checked and built as the
// start-up parse does (without its fatal report); a built chain has its
// handlers bound, its elements drawn without fonts, released and freed.
// Every element's text lies within its own or a shared buffer, so the
// sanitizers see any read past what the parse allocated.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "frontend/options_handlers.h"
#include "menu/menu_element.h"
#include "menu/menu_file.h"
#include "menu/menu_screen.h"
#include "gui/surface/gui_fatal.h"

namespace {
int g_bound = 0;
void Count(velmora::MenuElement*, int) { ++g_bound; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    static int reports = 0;
    SetGuiFatalHandler([](const char*) { ++reports; });
    std::string fault;
    if (!BuildMenuScreens(data, size, &fault)) {
        if (fault.empty() || MenuScreensLoaded()) __builtin_trap();
        return 0;
    }
    size_t characters = 0;
    for (MenuScreen* s = FirstMenuScreen; s; s = s->next)
        for (MenuElement* e = s->firstElement; e; e = e->next) {
            if (e->owner != s) __builtin_trap();
            if (e->text) characters += std::strlen(e->text);
        }
    for (int id = 0; id < 4; ++id) FirstMenuScreen->SetHandlerById(id, Count);
    for (MenuScreen* s = FirstMenuScreen; s; s = s->next)
        for (MenuElement* e = s->firstElement; e; e = e->next)
            if (e->type != kMenuFortList && e->type != kMenuFileList) e->Draw(nullptr);
    // The options pages bind to whatever carries their ids and names; the
    // pages are drawn and released again with those handlers.
    InstallOptionsHandlers(FirstMenuScreen);
    for (MenuScreen* s = FirstMenuScreen; s; s = s->next)
        for (MenuElement* e = s->firstElement; e; e = e->next)
            if (e->type != kMenuFortList && e->type != kMenuFileList) e->Draw(nullptr);
    FirstMenuScreen->ReleaseAll();
    for (MenuScreen* s = FirstMenuScreen; s; s = s->next)
        for (MenuElement* e = s->firstElement; e; e = e->next)
            if (e->text) characters += std::strlen(e->text);
    FreeMenuScreens();
    (void)characters;
    return 0;
}
