// The camera update of a player view: input, heading history, smoothing
// toward the camera mode's targets and, once per frame, the eye, the lift
// over obstacles, the matrices and the network focus.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "game/app_state.h"
#include "fort/fort.h"
#include "fort/fort_build_queue.h"
#include "fort/fort_flags.h"
#include "fort/fort_builder.h"
#include "game/fort_parking.h"
#include "game/game_clock.h"
#include "game/player_view.h"
#include "game/unit_data.h"
#include "game/world_queries.h"
#include "gameui/game_screen_gui.h"
#include "gameui/view_size_state.h"
#include "gui/gui_screens.h"
#include "network/net_game.h"
#include "network/net_game_links.h"
#include "network/net_update_timer.h"
#include "platform/base/clock.h"
#include "platform/debug/call_trace.h"
#include "platform/input/game_keys.h"
#include "platform/input/joystick.h"
#include "platform/sound/game_sound.h"
#include "platform/trig/fast_trig.h"
#include "platform/trig/vector_math.h"
#include "render/math/projection_values.h"
#include "render/math/view_matrices.h"
#include "game/view_footprint_handover.h"
#include "render/fog/fog_controller.h"

namespace velmora {

namespace {

const FortTuning& T() { return TheFortTuning(); }
float Tune(size_t offset) { return TheFortTuning().At(offset); }

// The fortress builder open without its 3D view makes the screen the
// builder's own; a parked player fortress is not normal play either.
bool NormalPlay() {
    // An open builder that has its own 3D view still counts as normal play here.
    const bool builderPicture = BuilderFlag && !(TheFortBuilder && TheFortBuilder->view);
    return !builderPicture && !PlayerFortParked();
}

bool KeyDown(uint32_t key) { return IsGameKeyDown(key, 1) != 0; }
bool KeyPressed(uint32_t key) { return IsGameKeyPressed(key, 1) != 0; }

// The one-shot keys of the view, bit i for entry i.
constexpr uint32_t kOneShotKeys[] = {86, 66, 67, 73, 88, 69, 87};

uint32_t OneShotBit(uint32_t key) {
    for (uint32_t i = 0; i < std::size(kOneShotKeys); ++i)
        if (kOneShotKeys[i] == key) return 1u << i;
    // A key outside the table has no bit, so it can never count as kept.
    return 0;
}
// sin(a) equals cos(a - pi/2), so sines and cosines come from the same fast routine.
float Sin(float a) { return FastCos(a - kHalfPi); }

}  // namespace

// Changes only the preset; CameraStep carries it into the live distance. The lower limit grows
// with the fortress radius, taken as at least 15, and FullUpdate applies the same limit to the
// live distance.
void PlayerView::ZoomCloser() {
    viewMotions |= kViewCloser;
    const float least = std::max(followed->boundingRadius, 15.0f) * Tune(332);
    presetDistance[presetIndex] = std::max(presetDistance[presetIndex] - Tune(340), least);
}

void PlayerView::ZoomFarther() {
    viewMotions |= kViewFarther;
    presetDistance[presetIndex] = std::min(presetDistance[presetIndex] + Tune(340), Tune(336));
}

void PlayerView::PitchUp() {
    viewMotions |= kViewPitchUp;
    presetPitch[presetIndex] = std::min(presetPitch[presetIndex] + Tune(352), Tune(348));
}

void PlayerView::PitchDown() {
    viewMotions |= kViewPitchDown;
    presetPitch[presetIndex] = std::max(presetPitch[presetIndex] - Tune(352), Tune(344));
}

void PlayerView::Turn(float step, uint32_t motion) {
    viewMotions |= motion;
    angle += step;
    if (angle >= kPi) angle -= kTwoPi;
    if (angle < -kPi) angle += kTwoPi;
}

void PlayerView::RecentreAngle(float s) {
    if (angle > 0.0f)
        angle = angle < s ? 0.0f : angle - s;
    else if (angle < 0.0f)
        angle = angle > -s ? 0.0f : angle + s;
}

void PlayerView::ReadInput() {
    Fort& f = *followed;
    // Keys kept from frames without ticks count at this frame's first tick
    // only, read or not (a key typed into the chat stays there).
    const uint32_t kept = TickIndex == 0 ? std::exchange(keptOneShotKeys, 0u) : 0u;
    if (GridDeviceIsOpenInGame()) return;
    // 2.1
    if (!(f.effectiveFlags & kFortViewKeys)) {
        // A fortress without view keys falls back to the plain preset camera.
        cameraMode = 0;
        attackState = 0;
        return;
    }
    const float s = Tune(356) * 0.125f;
    // 2.2
    if (TheChatInput && TheChatInput->typing) {
        // Typing blocks the keys, but the angle still recentres and the attack camera keeps
        // watching.
        if (NormalPlay() && angleMode == 0) RecentreAngle(s);
        if (attackCameraEnabled) CheckAttackCamera();
        return;
    }
    const uint32_t joy = GameJoystick().buttons;
    // 2.3
    if (cameraMode == 0 && attackState == 0 && presetMoving == 0) {
        const bool middle = KeyDown(4);
        // Each wheel count makes four steps and is used up here, so a count of -2 gives eight. The
        // middle button switches the wheel from pitch to zoom.
        for (; WheelCount > 0; --WheelCount)
            for (int i = 0; i < 4; ++i) middle ? ZoomFarther() : PitchDown();
        for (; WheelCount < 0; ++WheelCount)
            for (int i = 0; i < 4; ++i) middle ? ZoomCloser() : PitchUp();
        // Holding Ctrl blocks these steps from the view buttons and the joystick as well as from
        // the keys.
        if (!KeyDown(17)) {
            if (KeyDown(34) || (viewButtons & kViewPitchDown) || (joy & 0x800)) PitchDown();
            if (KeyDown(33) || (viewButtons & kViewPitchUp) || (joy & 0x400)) PitchUp();
            if (KeyDown(35) || (viewButtons & kViewFarther) || (joy & 0x80)) ZoomFarther();
            if (KeyDown(36) || (viewButtons & kViewCloser) || (joy & 0x40)) ZoomCloser();
        }
        // Normal play resets the projection centre to the tuned values on each pass; otherwise the
        // arrow keys shift it by 0.01 within -1.5 to 1.5.
        if (NormalPlay()) {
            ProjectionCentre[0] = T().ProjectionCentreX();
            ProjectionCentre[1] = T().ProjectionCentreY();
        } else {
            if (KeyDown(37)) ProjectionCentre[0] = std::max(ProjectionCentre[0] - 0.01f, -1.5f);
            if (KeyDown(39)) ProjectionCentre[0] = std::min(ProjectionCentre[0] + 0.01f, 1.5f);
            if (KeyDown(38)) ProjectionCentre[1] = std::min(ProjectionCentre[1] + 0.01f, 1.5f);
            if (KeyDown(40)) ProjectionCentre[1] = std::max(ProjectionCentre[1] - 0.01f, -1.5f);
        }
    }
    // 2.4: one-shot keys act once per frame, on its first tick; a key
    // pressed in a frame that ran no tick counts as pressed now.
    if (TickIndex == 0) {
        const auto pressed = [kept](uint32_t key) { return (kept & OneShotBit(key)) != 0 || KeyPressed(key); };
        if (pressed(86)) {
            autoBuildCamera = 1 - autoBuildCamera;
            GameSound().PlaySoundClassDefault(autoBuildCamera ? 172 : 171);
            // The new setting moves the camera at once only in the build view; elsewhere it waits
            // for the next entry.
            if (viewMode != 0) {
                if (autoBuildCamera)
                    cameraMode = 2;
                else if (cameraMode == 2)
                    cameraMode = 1;
            }
        }
        if (pressed(66) && !PlayerFortParked()) ToggleBuildView();
        if (pressed(67)) {
            attackCameraEnabled = 1 - attackCameraEnabled;
            if (!attackCameraEnabled && attackState == 2) attackState = 1;
            GameSound().PlaySoundClassDefault(attackCameraEnabled ? 168 : 167);
        }
        if (pressed(73)) {
            // Switching the queue off also drops the chosen order (-1), and switching it on
            // chooses the next order straight away.
            if (f.buildQueueEnabled) {
                f.buildQueueEnabled = 0;
                f.chosenBuildOrder = -1;
            } else if (CurrentPlayerView && CurrentPlayerView->followed) {
                CurrentPlayerView->followed->buildQueueEnabled = 1;
                ChooseNextBuildOrder(CurrentPlayerView->followed);
            }
            GameSound().PlaySoundKey(156);
        }
        if (pressed(88)) {
            FiringArcDisplay = 1 - FiringArcDisplay;
            GameSound().PlaySoundKey(156);
        }
        // One key must be newly pressed while the other is held, so either may come first.
        if ((pressed(69) && KeyDown(87)) || (pressed(87) && KeyDown(69))) {
            angleMode = 2;
            if (NormalPlay()) GameSound().PlaySoundClassDefault(175);
        }
    }
    // 2.5
    const bool e = KeyDown(69);
    const bool w = KeyDown(87);
    // angleMode decides what releasing the turn keys does. In mode 0 the angle recentres. E and W
    // together set mode 2, and once all turn input ends that becomes mode 1, which holds the
    // angle. The next E or W in normal play returns to mode 0, so its release recentres again.
    // Outside normal play a release always holds the angle.
    if (!e && !w && !(viewButtons & 0x30) && !(joy & 0x300)) {
        if (NormalPlay() && angleMode == 0)
            RecentreAngle(s);
        else
            angleMode = 1;
    } else {
        // With E and W both held the two turns cancel, so the chord itself leaves the angle
        // practically where it was.
        if (e) Turn(-s, kViewTurnLeft);
        if ((viewButtons & kViewTurnLeft) || (joy & 0x200)) Turn(-s, kViewTurnLeft);
        if (w) Turn(s, kViewTurnRight);
        if ((viewButtons & kViewTurnRight) || (joy & 0x100)) Turn(s, kViewTurnRight);
        if ((e || w) && NormalPlay() && angleMode == 1) angleMode = 0;
    }
    // Runs before CameraStep, so a change of attack state takes effect in the same tick.
    if (attackCameraEnabled) CheckAttackCamera();
}

// Bits add up over successive frames without ticks until ReadInput takes them all at once.
void PlayerView::KeepOneShotKeys() {
    for (const uint32_t key : kOneShotKeys)
        if (KeyPressed(key)) keptOneShotKeys |= OneShotBit(key);
}

// Moves the live pitch and distance for one tick. cameraMode 0 follows the presets or the attack
// camera, 1 glides back from the build view and 2 holds the build view. In mode 0, attackState 2
// frames the enemies and 1 glides back to the preset.
void PlayerView::CameraStep(float b) {
    const uint32_t p = presetIndex;
    // An attack interrupts the glide back from the build view, while the build view cancels a
    // glide back from an attack. Without these lines the mode branches below would ignore the
    // attack state.
    if (cameraMode == 1 && attackState == 2) cameraMode = 0;
    if (cameraMode == 2 && attackState == 1) attackState = 0;
    if (cameraMode == 0) {
        if (attackState == 0) {
            if (presetMoving == 0) {
                // With no glide under way the preset is copied, so zoom and pitch steps show
                // without delay.
                pitch = presetPitch[p];
                distance = presetDistance[p];
            } else if (SmoothTo(presetPitch[p], Tune(320), presetDistance[p], Tune(308))) {
                presetMoving = 0;
            }
        } else if (attackState == 1) {
            if (SmoothTo(presetPitch[p], Tune(320), presetDistance[p], Tune(308))) {
                attackState = 0;
                presetMoving = 0;
            }
        } else {
            // Arrival does not end this state; CheckAttackCamera or the toggle does.
            SmoothTo(Tune(316), Tune(320), attackDistance, Tune(308));
        }
    } else if (cameraMode == 1) {
        if (SmoothTo(presetPitch[p], Tune(296), presetDistance[p], Tune(284))) {
            cameraMode = 0;
            attackState = 0;
            // All glide flags are cleared together, so no second glide starts after this one
            // arrives.
            presetMoving = 0;
        }
    } else if (cameraMode == 2) {
        // The build distance scales with the fortress radius, which Update passes in as at least
        // 10.
        SmoothTo(Tune(292), Tune(296), b * Tune(280), Tune(284));
    }
}

// Runs per tick, but only input, heading history and smoothing happen each time; the costly camera
// placement waits for FullUpdate.
void PlayerView::Update(int paused) {
    if (!followed) return;
    // Reported so that the frame's order of work can be checked.
    TraceCall("PlayerView::Update", this);
    Fort& f = *followed;
    // 1.
    if (!f.authoritative) snap = 1;
    // The motion bits describe this tick only, and ReadInput sets them anew.
    viewMotions = 0;
    const float b = std::max(f.boundingRadius, 10.0f);
    // 2.
    ReadInput();
    // 3.
    const float h = headingRing[ringIndex];
    // h was read from this slot before the overwrite, so it is the heading of four updates ago and
    // the camera trails the fortress's turns. A slot written at update 10 is read again at update
    // 14.
    headingRing[ringIndex] = f.heading;
    ringIndex = (ringIndex + 1) & 3;
    // 4.
    CameraStep(b);
    // 5.
    if (!fullUpdate && TickIndex + 1 != TheGameClock.ticks) return;
    // Reached on the frame's last tick, or on any tick if fullUpdate is set: with three ticks,
    // indices 0 and 1 return above and 2 comes here.
    FullUpdate(paused, h);
}

// Turns the smoothed values into the final eye and matrices. Needs a followed fortress, which
// Update has checked. snap is cleared only after SendFocus, which still reads it.
void PlayerView::FullUpdate(int paused, float h) {
    Fort& f = *followed;
    // 6.1 - 6.4
    distance = std::max(distance, std::max(f.boundingRadius, 15.0f) * Tune(332));
    focusX = f.x;
    focusZ = f.z;
    // The obstacle lift works on these copies, so the smoothed pitch is untouched and the camera
    // drops back once the way is clear.
    cameraPitch = pitch;
    cameraDistance = distance;
    const float yaw = h + angle;
    LiftOverObstacles(yaw);
    cameraAngles[0] = cameraPitch;
    cameraAngles[1] = yaw;
    cameraAngles[2] = 0.0f;
    // LiftOverObstacles leaves eye at its last probe position, so the eye has to be placed again
    // with the final pitch.
    PlaceEye(cameraPitch, yaw, cameraDistance);
    // 6.5
    BuildViewMatrix(eye, cameraAngles);
    // The footprint's camera and the view parameters; the view ends where
    // the fog is complete.
    HandViewToFootprint(eye, FogControllerFarDistance());
    // 6.8
    MultiplyMatrices(CombinedMatrix, ViewMatrix, ProjectionMatrix);
    // 6.9
    if (!paused && TheNetGame && this == CurrentPlayerView) SendFocus();
    // 6.10
    snap = 0;
    // Wheel counts that ReadInput did not use, for example during a glide, are dropped here rather
    // than saved up.
    WheelCount = 0;
    fullUpdate = 0;
}

// The focus goes out on the view's timer (a snap sends at once); after a
// pause the timer catches up in one step, so that the ticks behind it do
// not each send. The levels fall with the distance to each player's focus
// as for any tiered update.
void PlayerView::SendFocus() {
    bool full = false;
    if (!snap) {
        if (NetHoldFlag || !focusTimer.Step(NowMs(), false, &full)) return;
    } else if (focusTimer.countdown <= 1) {
        // Off the timer only the countdown to the next full one moves.
        focusTimer.countdown = kNetPeriodRows[kPlayerViewTimer].fullFactor;
        // With a countdown of 3, two snaps in a row lower it to 1 without a full send, and the
        // third sends in full and restarts it.
        full = true;
    } else {
        --focusTimer.countdown;
    }
    const uint32_t mask = NetTieredMask(kNetPeriodRows[kPlayerViewTimer], full, eye[0], eye[2],
                                        NetGameFocus(TheNetGame), kCameraFocusRows);
    // An empty mask means that no player is due an update, so nothing is sent.
    if (mask) SendCameraFocus(TheNetGame, mask, eye);
}

// Moves pitch and distance by the same fraction of what remains, so that both arrive together. A
// set snap jumps to the goal. Returns 1 only when both differences are exactly zero.
int PlayerView::SmoothTo(float tp, float rp, float td, float rd) {
    if (snap) {
        pitch = tp;
        distance = td;
        return 1;
    }
    const float dp = tp - pitch;
    const float dd = td - distance;
    // A zero rate whose value has arrived would divide 0 by 0: that value
    // does not hold the other back.
    const float mp = std::max(std::fabs(dp), rp);
    // Each divisor is at least its rate, so the fraction stays at or below 1 and the step does not
    // overshoot.
    const float md = std::max(std::fabs(dd), rd);
    const float kp = mp > 0.0f ? rp / mp : 1.0f;
    const float kd = md > 0.0f ? rd / md : 1.0f;
    // The slower value sets the pace. With 0.4 of pitch left at rate 0.1 and 20 of distance at
    // rate 10, the fractions are 0.25 and 0.5; 0.25 is used, moving 0.1 and 5.
    const float k = std::min(kp, kd);
    pitch += dp * k;
    distance += dd * k;
    return tp - pitch == 0.0f && td - distance == 0.0f;
}

// Looks for fortresses of other teams in range and sets the distance that takes in the farthest.
// With none left, state 2 becomes 1 and the camera glides back.
void PlayerView::CheckAttackCamera() {
    Fort& f = *followed;
    float m = 0.0f;
    bool any = false;
    for (Fort* g = TheFortList.first; g; g = g->next) {
        if (g == &f || g->team == f.team) continue;
        const float d = FortDistance(f, *g);
        // A fortress already marked is held to the far range, an unmarked one to the near range.
        // With far beyond near, one hovering at the edge does not switch the camera back and
        // forth.
        const bool inRange = (g->attackRangeMark && d < T().AttackRangeFar()) || d < T().AttackRangeNear();
        if (!inRange) {
            g->attackRangeMark = 0;
            continue;
        }
        g->attackRangeMark = 1;
        // Adds both radii so that the whole of each fortress counts: 100 apart with radii 12 and 8
        // gives 120.
        m = std::max(m, d + g->boundingRadius + f.boundingRadius);
        any = true;
    }
    if (any) {
        focusX = f.x;
        focusZ = f.z;
        attackDistance = m * Tune(300) + Tune(304);
        attackState = 2;
    } else if (attackState == 2) {
        attackState = 1;
    }
}

// Puts the eye behind and above the focus point, overwriting target and eye. With yaw 0, pitch 0
// and distance 100, the eye sits 100 below the target in z.
void PlayerView::PlaceEye(float p, float yaw, float dist) {
    target[0] = focusX;
    target[1] = T().FlightHeight();
    target[2] = focusZ;
    const float r = FastCos(p) * dist;
    eye[0] = target[0] - Sin(yaw) * r;
    eye[1] = target[1] + Sin(p) * dist;
    eye[2] = target[2] - FastCos(yaw) * r;
}

// Raises cameraPitch until a test ray from the target clears the world's shapes. The ray runs 30
// degrees lower than the camera and two near-plane distances farther, which leaves a margin.
// Returns 0 if nothing was hit or no probe asked for more pitch, and 1 once a raised ray is clear.
int PlayerView::LiftOverObstacles(float yaw) {
    const float c = 2.0f * ProjectionNear;
    const float eps = kPi * 0.16666667f;
    const float reach = cameraDistance + c;
    PlaceEye(cameraPitch - eps, yaw, reach);
    float t = 0.0f;
    if (!RayHitWorldShapes(target, eye, &t)) return 0;
    for (;;) {
        float a = cameraPitch;
        // Samples the stretch from the hit to the ray's end: reach 100 and t 40 give 100, 40, 70,
        // 85 and 55.
        const float probes[5] = {reach, t, t + (reach - t) * 0.5f, t + (reach - t) * 0.75f, t + (reach - t) * 0.25f};
        for (float q : probes) {
            PlaceEye(cameraPitch, yaw, q);
            // Only the probe's ground position matters, so its height is replaced by the ground's.
            // The angle from the target up to that point plus the margin is the pitch it requires,
            // and the largest one wins.
            eye[1] = GroundHeightAt(eye);
            const float dx = eye[0] - target[0];
            const float dz = eye[2] - target[2];
            const float e = FastAtan2(eye[1] - target[1], std::sqrt(dx * dx + dz * dz)) + eps;
            if (e > a) a = e;
        }
        // Without a higher pitch the same ray would hit again, so this exit keeps the loop from
        // running forever.
        if (a == cameraPitch) return 0;
        cameraPitch = a;
        PlaceEye(a - eps, yaw, reach);
        if (!RayHitWorldShapes(target, eye, &t)) return 1;
    }
}

bool ScreenPointInView(int32_t x, int32_t y) {
    const View3DRect& v = TheView3DRect;
    // All four edges count as inside.
    if (x < v.left || x > v.right || y < v.top || y > v.bottom) return false;
    if (TheViewSizeState.currentMode == 1)
        for (const auto& corner : v.panelCorner)
            if (x < corner[0] && y >= corner[1]) return false;
    return true;
}

// Casts a ray from the eye through a screen point onto the horizontal plane at planeY. It relies
// on the eye and camera angles of the last full update. On failure it returns 0 and leaves out at
// zero.
int PlayerView::ScreenToPlane(int32_t x, int32_t y, float out[3], float planeY) const {
    out[0] = out[1] = out[2] = 0.0f;
    if (!ScreenPointInView(x, y)) return 0;
    const View3DRect& v = TheView3DRect;
    const int32_t hw = (v.right - v.left) / 2;
    const int32_t hh = (v.bottom - v.top) / 2;
    // Guards the divisions below against an empty rectangle or a zero projection scale.
    if (hw == 0 || hh == 0 || ProjectionScale[0] == 0.0f || ProjectionScale[1] == 0.0f) return 0;
    // Maps x to -1 at the left and about 1 at the right, and y with up positive. In a rectangle
    // from 0 to 800, x = 600 gives 0.5 before the projection centre is subtracted.
    const float nx = float((x - v.left) - hw) / float(hw) - ProjectionCentre[0];
    const float ny = float(hh - (y - v.top)) / float(hh) - ProjectionCentre[1];
    const float u = nx * ProjectionFocal / ProjectionScale[0];
    const float w = ny * ProjectionFocal / ProjectionScale[1];
    const float n = ProjectionNear;
    const float p = cameraAngles[0];
    const float yaw = cameraAngles[1];
    const float cp = FastCos(p), sp = Sin(p), cy = FastCos(yaw), sy = Sin(yaw);
    // Rotates the view-space vector (u, w, n) by pitch and yaw. For the centre ray, u = w = 0, it
    // points from the eye toward the target, the reverse of PlaceEye's offset.
    const float dir[3] = {u * cy - w * sy * sp + n * cp * sy, -(w * cp + n * sp), -u * sy - w * cy * sp + n * cp * cy};
    // A level or rising ray does not come down to a plane below the eye.
    if (dir[1] >= 0.0f) return 0;
    // An eye at height 50, a plane at 10 and a dir[1] of -0.5 give k = 80. k is positive only
    // while the eye is above the plane.
    const float k = (planeY - eye[1]) / dir[1];
    out[0] = eye[0] + k * dir[0];
    out[1] = planeY;
    out[2] = eye[2] + k * dir[2];
    return 1;
}

}  // namespace velmora
