/*
 * Formats a fatal message and passes it to the one installed handler, which at first prints and
 * aborts. SetGuiFatalHandler never leaves the pointer null, so GuiFatalError calls it unchecked.
 */
#include "gui/surface/gui_fatal.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "platform/base/link_registry.h"

namespace velmora {
namespace {

void AbortWithText(const char* text) {
    std::fprintf(stderr, "%s\n", text);
    std::abort();
}

GuiFatalHandler g_handler = AbortWithText;

const LinkTableRegistration kGuiFatalLinkTable("GuiFatalHandler", [] {
    return LinkSlotList{{"handler", SameLink(g_handler, GuiFatalHandler(&AbortWithText))}};
});

}  // namespace

void SetGuiFatalHandler(GuiFatalHandler handler) { g_handler = handler ? handler : AbortWithText; }

void GuiFatalError(const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    // The output is bounded, so a longer message is cut to 255 characters.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    g_handler(text);
}

}  // namespace velmora
