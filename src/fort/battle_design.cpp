#include "fort/battle_design.h"

#include <new>

#include "fort/design_orders.h"
#include "fort/fort.h"
#include "fort/fort_builder.h"
#include "fort/fort_file.h"
#include "fort/fort_flags.h"

namespace velmora {

DesignFault PrepareBattleDesign(const FortSpec& spec, FortFileImage* image) {
    if (!image || !ReadFortDesign(spec.designName, image)) return DesignFault::Unreadable;
    if (spec.ordersDesign && spec.ordersDesign[0]) {
        FortFileImage* orders = new (std::nothrow) FortFileImage;
        if (orders && ReadFortDesign(spec.ordersDesign, orders)) AddUnitsTheOrdersAskFor(image, *orders);
        delete orders;
    }
    const bool noUnits = image->units.empty();
    const int player = (spec.flags & kFortPlayerSpec) != 0;
    // The builder keeps its own design as it is, corrected or not.
    CheckFortDesign(image, 1, TheFortBuilder != nullptr && player, player);
    if (DesignCoreStands(*image)) return DesignFault::None;
    return noUnits ? DesignFault::NoUnits : DesignFault::Damaged;
}

DesignFault JudgeBattleDesign(const char* name, bool player) {
    FortFileImage* image = new (std::nothrow) FortFileImage;
    if (!image) return DesignFault::Unreadable;
    FortSpec spec;
    spec.designName = name;
    spec.flags = player ? uint32_t(kFortPlayerSpec) : 0u;
    const DesignFault fault = PrepareBattleDesign(spec, image);
    delete image;
    return fault;
}

}  // namespace velmora
