/*
 * Walks the other fortresses in play, tests the screen point against their units' drawn rectangles
 * and keeps the hit with the smallest squared distance to the eye.
 */
#include "gameui/drawn_unit_pick.h"

#include "fort/for_each_fort_unit.h"
#include "fort/fort.h"
#include "fort/fort_flags.h"
#include "game/player_view.h"
#include "game/projection.h"
#include "unit/fort_unit.h"

namespace velmora {

bool PickDrawnUnit(const Fort& own, int32_t x, int32_t y, float point[3]) {
    const PlayerView* view = CurrentPlayerView;
    if (!view || !ScreenPointInView(x, y)) return false;
    bool found = false;
    float nearest = 0.0f;
    for (Fort* fort = TheFortList.first; fort; fort = fort->next) {
        if (fort == &own || !(fort->effectiveFlags & kFortPresent)) continue;
        // The deck's height as drawn: the frame's origin.
        const float origin[3] = {0.0f, 0.0f, 0.0f};
        float deck[3];
        TransformPoint(fort->transform, origin, deck);
        ForEachFortUnit(fort, [&](FortUnit* unit) {
            int32_t rect[4];
            int32_t side = 0;
            if (!unit->UpdateScreenRect(rect, &side)) return;
            // Edges count as inside: a rectangle from 10 to 20 takes both x = 10 and x = 20.
            if (x < rect[0] || x > rect[2] || y < rect[1] || y > rect[3]) return;
            float at[3];
            TransformPoint(fort->transform, unit->cellPosition, at);
            const float dx = at[0] - view->eye[0], dy = at[1] - view->eye[1], dz = at[2] - view->eye[2];
            const float d = dx * dx + dy * dy + dz * dz;
            // On equal distances the unit met first stays. Squares order the same as true
            // distances, so no root is needed.
            if (found && d >= nearest) return;
            found = true;
            nearest = d;
            point[0] = at[0];
            // Only x and z follow the unit; the height is the deck's.
            point[1] = deck[1];
            point[2] = at[2];
        });
    }
    return found;
}

}  // namespace velmora
