/*
 * Holds a view's choice of fortress, its camera modes and its build selection. A change of the
 * followed fortress ends in Reset, which reads the new fortress, so `followed` is set first. The
 * toggles move no camera: they set mode fields that the later Update calls turn into motion. Snap
 * is the exception and runs an update itself. The build selection is a set of circular searches
 * over the unit types, one remembered type per category, with currentCategory naming the slot
 * being searched.
 */
#include "game/player_view.h"
#include "game/weather_requests.h"

#include <cmath>

#include "game/app_state.h"
#include "fort/fort.h"
#include "fort/fort_builder.h"
#include "game/unit_data.h"
#include "game/unit_type_offer.h"
#include "gameui/game_screen_gui.h"
#include "gameui/view_size_state.h"
#include "platform/base/clock.h"
#include "platform/sound/game_sound.h"
#include "platform/trig/fast_trig.h"
#include "render/math/view_matrices.h"

namespace velmora {

PlayerView* PlayerViews = nullptr;
PlayerView* CurrentPlayerView = nullptr;
PlayerView* EditorView = nullptr;

Fort* FollowedFort() { return CurrentPlayerView ? CurrentPlayerView->followed : nullptr; }

// Every entry has at least one of the low six bits set, which is what ends the search in
// StepFacing. Entry 2, value 8, allows facing 3 alone.
const uint8_t FacingMasks[10] = {63, 1, 8, 35, 28, 34, 20, 38, 15, 57};
const uint8_t SideExclusionMasks[4] = {12, 6, 10, 0};

namespace {

constexpr uint32_t kLastTypeIndex = kUnitTypeCount - 1;  // 125

bool BuilderOpen() { return BuilderFlag != 0; }

// A facing class from the data file outside the table is taken as class 0
// (all facings), so that no read goes past the table and the facing search
// always ends.
uint8_t FacingMaskOf(int facingClass) {
    return facingClass >= 0 && facingClass < 10 ? FacingMasks[facingClass] : FacingMasks[0];
}

// The side byte is written freely by scripts: outside 0..3 nothing is
// excluded.
uint8_t SideExclusionOf(uint8_t side) { return side < 4 ? SideExclusionMasks[side] : 0; }

// Brings a turn back into -pi up to but not including pi. One correction is enough because callers
// add a small step to an angle already in that range.
void WrapTurn(float& a) {
    if (a >= kPi) a -= kTwoPi;
    if (a < -kPi) a += kTwoPi;
}

}  // namespace

PlayerView::PlayerView() {
    // pi / 180 * 45, so the camera starts at 45 degrees in radians.
    pitch = kPi * 0.0055555557f * 45.0f;
    const FortTuning& t = TheFortTuning();
    // Only preset 0 depends on the builder, and the choice is made once, when the view is
    // constructed.
    presetDistance[0] = BuilderOpen() ? t.BuilderPresetDistance() : t.Preset0Distance();
    presetPitch[0] = BuilderOpen() ? t.BuilderPresetPitch() : t.Preset0Pitch();
    presetDistance[1] = t.Preset1Distance();
    presetPitch[1] = t.Preset1Pitch();
    focusTimer.Stop();
    focusTimer.Start(kPlayerViewTimer, NowMs());
}

// Returns modes and selection to their defaults. The followed and home fortresses, the preset
// distances and pitches and the focus timer keep their values.
void PlayerView::Reset() {
    snap = 1;
    cameraMode = 0;
    autoBuildCamera = 1;
    viewMode = 0;
    storedViewMode = 1;
    facing = 0;
    footprintCodes = 0;
    angle = 0.0f;
    attackCameraEnabled = 0;
    attackState = 0;
    targetLevel = 0;
    fortify = 0;
    placementOption = 1;
    secondSpareWord = 0;
    angleMode = 0;
    fortControlWord = 0;
    presetIndex = 0;
    presetMoving = 0;
    viewButtons = 0;
    viewMotions = 0;
    fullUpdate = 1;
    storedViewSizeMode = 0;
    for (Fort* f = TheFortList.first; f; f = f->next) f->attackRangeMark = 0;
    // The rest needs a fortress for its heading, side and tech level; without one the old type
    // selection stays.
    if (!followed) return;
    // Filling the whole ring keeps the delayed heading from swinging in from the previous
    // fortress.
    for (float& h : headingRing) h = followed->heading;
    ringIndex = 0;
    for (uint32_t c = 0; c < kBuildCategoryCount; ++c) {
        currentCategory = c;
        // Starting at the last index makes type 0 the first one tested; if no type is available
        // the last index remains.
        selectedTypes[c] = kLastTypeIndex;
        NextUnitType();
    }
    currentCategory = 1;
}

void PlayerView::Attach(Fort* fort, bool asHome) {
    followed = fort;
    if (asHome) home = fort;
    ClearSelectionTreeHighlight();
    Reset();
}

void PlayerView::FollowAndReset(Fort* fort, int deleteRoots) {
    followed = fort;
    if (deleteRoots)
        DeleteSelectionTreeRoots();
    else
        ClearSelectionTreeHighlight();
    Reset();
}

// Losing the followed fortress leads back to home if dropHome is set and another home exists,
// otherwise to no fortress. Without dropHome the home pointer survives unless it is the same
// fortress.
void PlayerView::Detach(Fort* fort, int dropHome) {
    if (fort == followed) {
        if (fort == home) {
            home = nullptr;
            FollowAndReset(nullptr, 1);
        } else if (!dropHome) {
            FollowAndReset(nullptr, 0);
        } else if (!home) {
            FollowAndReset(nullptr, 1);
        } else {
            FollowAndReset(home, 0);
        }
    } else if (dropHome && fort == home) {
        // Snap does nothing without a followed fortress, so the leaving home is followed for that
        // one update before both pointers are cleared.
        FollowAndReset(fort, 0);
        Snap();
        home = followed = nullptr;
        Reset();
    }
}

// Wraps to the first fortress after the last one, or when none is followed. Home is unchanged, so
// ReturnHome still works.
void PlayerView::NextFort() {
    Fort* next = followed ? followed->next : nullptr;
    FollowAndReset(next ? next : TheFortList.first, 0);
}

void PlayerView::ReturnHome() {
    if (home) FollowAndReset(home, 0);
}

void PlayerView::Snap() {
    if (!followed) return;
    snap = 1;
    for (float& h : headingRing) h = followed->heading;
    ringIndex = 0;
    fullUpdate = 1;
    // fullUpdate forces the matrices to be rebuilt whatever the tick, and the scatter request
    // below reads the new ViewMatrix.
    Update(0);
    const float at[3] = {followed->x, TheFortTuning().FlightHeight(), followed->z};
    TheWeatherRequests().scatter(ViewMatrix.m, at);
}

// The preset index follows the level, and presetMoving makes CameraStep glide to the other preset
// instead of jumping.
void PlayerView::ToggleTargetLevel() {
    targetLevel = 1 - targetLevel;
    presetIndex = targetLevel;
    presetMoving = 1;
}

void PlayerView::ToggleAttackCamera() {
    const uint32_t wasOn = attackCameraEnabled;
    attackCameraEnabled = 1 - attackCameraEnabled;
    // State 1 lets CameraStep ease back from the attack distance to the preset.
    if (wasOn && attackState == 2) attackState = 1;
}

void PlayerView::ApplyAutoBuildCamera() {
    if (viewMode == 0) {
        if (cameraMode == 2) cameraMode = 1;
    } else if (autoBuildCamera) {
        cameraMode = 2;
    }
}

// Entering restores the last build view mode, and leaving stores it for the next time. While the
// builder is open the request is only passed on to it.
void PlayerView::ToggleBuildView() {
    if (BuilderOpen()) {
        if (followed && TheFortBuilder) TheFortBuilder->viewToggle = 1;
        return;
    }
    if (viewMode == 0) {
        viewMode = storedViewMode;
        if (autoBuildCamera) cameraMode = 2;
        // The size mode is remembered only when nonzero, since 0 is the mode requested for the
        // build view; leaving requests the remembered one.
        if (TheViewSizeState.currentMode != 0) {
            storedViewSizeMode = uint32_t(TheViewSizeState.currentMode);
            TheViewSizeState.requestedMode = 0;
        }
        if (followed) followed->buildView = 1;
        GameSound().PlaySoundClassDefault(173);
    } else {
        storedViewMode = viewMode;
        viewMode = 0;
        // Mode 1 glides back to the preset, and CameraStep then sets mode 0.
        if (cameraMode == 2) cameraMode = 1;
        if (followed) followed->buildView = 0;
        TheViewSizeState.requestedMode = int32_t(storedViewSizeMode);
        GameSound().PlaySoundClassDefault(216);
    }
}

void PlayerView::LeaveBuildView() {
    if (TheViewSizeState.currentMode == 0 || viewMode == 0 || BuilderOpen()) return;
    storedViewMode = viewMode;
    viewMode = 0;
    if (cameraMode == 2) cameraMode = 1;
}

void PlayerView::RotateLeft() {
    viewMotions |= kViewTurnLeft;
    angle -= TheFortTuning().At(356) * 0.125f;
    WrapTurn(angle);
}

void PlayerView::RotateRight() {
    viewMotions |= kViewTurnRight;
    angle += TheFortTuning().At(356) * 0.125f;
    WrapTurn(angle);
}

// Only from the level above the type's tech value, one level after the
// building lists show it (unit_type_offer.h): a type the list shows at the
// fortress's own level is skipped here.
bool PlayerView::TypeAvailable(int typeIndex, int category) const {
    // With no followed fortress no type is available, so the searches below leave the selection
    // alone.
    const UnitType* t = UnitTypeAt(typeIndex);
    if (!t || !followed) return false;
    return (t->category & 7) == category && IsOfferedUnitType(*t) &&
           (t->sideBits & SideExclusionOf(followed->sideByte)) == 0 && TechLevelBuilds(followed->techLevel, *t);
}

// Searches upward from the type after the selected one, wrapping from the last to 0. A full circle
// without a find leaves the selection as it was; the selected type itself is not tested.
void PlayerView::NextUnitType() {
    const uint32_t c = currentCategory;
    // A saved game may carry any index: beyond the table it is taken as the
    // last type, so that the search wraps and ends.
    if (selectedTypes[c] > kLastTypeIndex) selectedTypes[c] = kLastTypeIndex;
    const uint32_t s = selectedTypes[c];
    uint32_t i = s;
    for (;;) {
        i = i + 1 > kLastTypeIndex ? 0 : i + 1;
        if (i == s) return;
        if (TypeAvailable(int(i), int(c))) {
            selectedTypes[c] = i;
            return;
        }
    }
}

// Tries the following categories in a circle and the current one last, taking the first with an
// available type. If none has one, nothing changes.
void PlayerView::NextCategory() {
    uint32_t c = currentCategory;
    for (int tries = 0; tries < kBuildCategoryCount; ++tries) {
        c = c + 1 >= kBuildCategoryCount ? 0 : c + 1;
        for (int i = 0; i < kUnitTypeCount; ++i) {
            if (TypeAvailable(i, int(c))) {
                currentCategory = c;
                return;
            }
        }
    }
}

void PlayerView::RevalidateBuildSelection() {
    // One category back, so that NextCategory tests the present one first. It is worked out before
    // the loop because the loop overwrites currentCategory.
    const uint32_t p = currentCategory == 0 ? kBuildCategoryCount - 1 : currentCategory - 1;
    for (uint32_t c = 0; c < kBuildCategoryCount; ++c) {
        currentCategory = c;
        // Stepping back one makes NextUnitType test the old selection first: 7 becomes 6 and 7 is
        // tried again, while 0 becomes the last index and wraps to 0.
        selectedTypes[c] = selectedTypes[c] == 0 ? kLastTypeIndex : selectedTypes[c] - 1;
        NextUnitType();
    }
    currentCategory = p;
    NextCategory();
}

void PlayerView::StepFacing(int facingClass, int forward, int withSound) {
    const uint8_t m = FacingMaskOf(facingClass);
    const uint32_t old = facing % 6;
    uint32_t f = old;
    do {
        // Adding 5 modulo 6 steps one back without going below zero. With mask 8, facing 1 going
        // forward passes 2 and stops at 3.
        f = forward ? (f + 1) % 6 : (f + 5) % 6;
    } while (!(m & (1u << f)));
    if (f != old) {
        facing = f;
        if (withSound) GameSound().PlaySoundKey(63);
    } else if (withSound) {
        GameSound().PlaySoundKey(12);
    }
}

// Steps back one and then forward, so an allowed facing stays: 3 becomes 2, then 3 again. A
// forbidden one moves on to the next allowed facing.
void PlayerView::ValidateFacing(int facingClass) {
    facing = facing == 0 ? 5 : (facing - 1) % 6;
    StepFacing(facingClass, 1, 0);
}

float FortDistanceSq(const Fort& a, const Fort& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

float FortDistance(const Fort& a, const Fort& b) { return std::sqrt(FortDistanceSq(a, b)); }

}  // namespace velmora
