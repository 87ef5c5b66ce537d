/*
 * Moves the fortress followed by the current view to a far-off position and later restores it,
 * together with the view and interface values, from the single record ParkedFort. Parking fills
 * the record and sets pending; the reset copies it back and clears pending. Between them the
 * per-frame check waits for the view's mode to become 0. The unit cap works on its own and does
 * not touch the record.
 */
#include "game/fort_parking.h"

#include "fort/for_each_fort_unit.h"
#include "fort/fort.h"
#include "game/player_view.h"
#include "game/unit_type.h"
#include "gameui/game_screen_gui.h"
#include "unit/fort_unit.h"
#include "unit/ptr_array.h"

namespace velmora {

ParkedFortRecord ParkedFort;

bool PlayerFortParked() { return ParkedFort.pending != 0; }

namespace {

constexpr float kParkPosition = 10000.0f;
constexpr uint32_t kParkedRequestedFlags = 0x3fd7ef01u;

}  // namespace

// With no view or no followed fortress nothing changes, pending included. The record has room for
// one fortress, so park only when none is pending: a second call would save 10000 as its place.
void ParkPlayerFort() {
    PlayerView* view = CurrentPlayerView;
    Fort* f = view ? view->followed : nullptr;
    if (!f) return;
    ParkedFortRecord& r = ParkedFort;
    r.pending = 1;
    r.x = f->x, r.z = f->z, r.heading = f->heading;
    r.requestedFlags = f->requestedFlags;
    r.velocity[0] = f->velocityX, r.velocity[1] = f->velocityZ;
    r.turnRate = f->turnRate;
    r.appearScale = f->appearScale;
    r.fortWord = uint32_t(f->scriptWord);
    f->x = f->z = kParkPosition;
    f->heading = 0.0f;
    f->velocityX = f->velocityZ = 0.0f;
    f->turnRate = 0.0f;
    f->requestedFlags = kParkedRequestedFlags;
    f->UpdateFlags();
    f->appearScale = 1.0f;
    f->scriptWord = 0;
    f->parked = 1;
    r.viewDistance = view->distance, r.viewPitch = view->pitch, r.viewAngle = view->angle;
    GameScreenGui* gui = TheGameScreenGui;
    if (gui) {
        // The cast keeps the bits, so an index of -1 is held as 0xffffffff and returns as -1.
        r.interfaceValues[0] = uint32_t(gui->highlightIndex);
        r.interfaceValues[1] = uint32_t(gui->panelFlag);
        gui->InvalidateAll();
    }
    view->angle = 0.0f;
    view->Snap();
    // Mode 0 is what ResetPlayerFortIfPending waits for, so staying in it would let the next check
    // undo the parking.
    if (view->viewMode == 0) view->viewMode = view->storedViewMode;
    if (gui) {
        gui->highlightIndex = -1;
        gui->panelFlag = 1;
    }
}

void ResetPlayerFortToStart() {
    ParkedFortRecord& r = ParkedFort;
    r.pending = 0;
    PlayerView* view = CurrentPlayerView;
    Fort* f = view ? view->followed : nullptr;
    if (f) {
        f->x = r.x, f->z = r.z, f->heading = r.heading;
        f->requestedFlags = r.requestedFlags;
        f->UpdateFlags();
        f->velocityX = r.velocity[0], f->velocityZ = r.velocity[1];
        f->turnRate = r.turnRate;
        f->appearScale = r.appearScale;
        f->scriptWord = int32_t(r.fortWord);
        f->parked = 0;
    }
    if (view) {
        if (view->viewMode != 0) {
            view->storedViewMode = view->viewMode;
            view->viewMode = 0;
        }
        // Preset 0 takes the saved distance as well, so it agrees with the view now in mode 0.
        view->distance = view->presetDistance[0] = r.viewDistance;
        view->pitch = view->presetPitch[0] = r.viewPitch;
        view->angle = r.viewAngle;
        view->Snap();
    }
    if (GameScreenGui* gui = TheGameScreenGui) {
        gui->highlightIndex = int32_t(r.interfaceValues[0]);
        gui->panelFlag = int32_t(r.interfaceValues[1]);
        gui->InvalidateAll();
    }
}

void ResetPlayerFortIfPending() {
    if (ParkedFort.pending && CurrentPlayerView && CurrentPlayerView->viewMode == 0) ResetPlayerFortToStart();
}

// Lowers values only: a pair of 2 and 50 caps 130 to 100 and leaves 80 alone.
void CapUnitValuesByType(Fort* fort) {
    ForEachFortUnit(fort, [](FortUnit* u) {
        if (!u->type) return;
        const float cap = u->type->pair448[0] * u->type->pair448[1];
        if (u->cappedValue > cap) u->cappedValue = cap;
    });
}

}  // namespace velmora
