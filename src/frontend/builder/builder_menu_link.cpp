/*
 * Answers the menu's builder requests from the open builder, testing TheFortBuilder on each call,
 * so the one static link can outlast a builder session.
 */
#include "frontend/builder/builder_menu_link.h"

#include "fort/fort_builder.h"
#include "frontend/builder/builder_design.h"
#include "menu/menu_builder_link.h"

namespace velmora {

namespace {

class FortBuilderMenuLink : public MenuBuilderLink {
public:
    Fort* BuilderFort() override { return TheFortBuilder ? velmora::BuilderFort() : nullptr; }
    bool ApplyDesign(Fort* fort, const char* path) override {
        if (!TheFortBuilder) return MenuBuilderLink::ApplyDesign(fort, path);
        // Passes on the loader's result: false means the design was refused and the fortress was
        // left as it was.
        return LoadBuilderDesign(*TheFortBuilder, fort, path);
    }
    // Clears pending work and pointer state only; points, shares and the design itself stay as
    // they are.
    void ResetBuilderState() override {
        FortBuilder* b = TheFortBuilder;
        if (!b) return;
        b->state = kBuilderRunning;
        b->pending = 0;
        b->modified = 0;
        b->classButton[0] = b->classButton[1] = kButtonNormal;
        b->control = 0;
        b->tooltip = nullptr;
    }
};

}  // namespace

MenuBuilderLink& BuilderMenuLink() {
    static FortBuilderMenuLink link;
    return link;
}

}  // namespace velmora
