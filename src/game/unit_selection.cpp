#include "game/unit_selection.h"

#include "fort/fort.h"
#include "game/player_view.h"
#include "unit/fort_unit.h"
#include "unit/ptr_array.h"

namespace velmora {

namespace {

Fort* FollowedFort() { return CurrentPlayerView ? CurrentPlayerView->followed : nullptr; }

template <typename F>
void ForUnits(Fort* fort, F f) {
    if (!fort || !fort->units) return;
    for (int32_t i = 0; i < fort->units->count; ++i)
        if (auto* u = static_cast<FortUnit*>(fort->units->data[i])) f(*u);
}

}  // namespace

void CountSelectedUnits() {
    for (Fort* f = TheFortList.first; f; f = f->next) f->selectedUnitCount = 0;
    Fort* fort = FollowedFort();
    ForUnits(fort, [fort](FortUnit& u) {
        if (u.selection & (kUnitSelected | kUnitHovered)) ++fort->selectedUnitCount;
    });
}

void ClearUnitHighlights() {
    for (Fort* f = TheFortList.first; f; f = f->next) ForUnits(f, [](FortUnit& u) { u.selection &= 0xfffdu; });
}

void SelectAllUnits() { ForUnits(FollowedFort(), [](FortUnit& u) { u.selection |= kUnitSelected; }); }

}  // namespace velmora
