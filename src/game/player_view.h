// The per-player view: the fortress it follows and returns to, the camera
// around it and the player's build selection.
//
// Four views exist in a game (one current) and a fifth for the world
// editor. Every change of the followed fortress resets the view, which
// also selects the first available unit type of every build category and
// makes the next update place the camera at once.
#pragma once

#include <cstdint>

#include "unit/moving_object.h"

namespace velmora {

struct Fort;

inline constexpr int kPlayerViewCount = 4;
inline constexpr int kBuildCategoryCount = 6;
// The camera focus is sent on period row 0: every 200 ms.
inline constexpr uint32_t kFocusPeriodMs = 200;

// View-motion and view-button bits.
enum ViewMotion : uint32_t {
    kViewCloser = 1,
    kViewFarther = 2,
    kViewPitchUp = 4,
    kViewPitchDown = 8,
    kViewTurnRight = 0x10,
    kViewTurnLeft = 0x20,
};

// Allowed placement facings per facing class (bit n: facing n).
extern const uint8_t FacingMasks[10];
// Unit side bits a fortress side (0..3) is not offered.
extern const uint8_t SideExclusionMasks[4];

class PlayerView {
public:
    PlayerView();

    void Reset();
    void Attach(Fort* fort, bool asHome);
    // A fortress leaves (ResetFort, dropHome 1) or a hotkey lets it go.
    void Detach(Fort* fort, int dropHome = 1);
    void NextFort();
    void ReturnHome();
    void Snap();

    void ToggleTargetLevel();
    void ToggleAttackCamera();
    void ApplyAutoBuildCamera();
    void ToggleBuildView();
    void LeaveBuildView();
    void ToggleFootprintCodes() { footprintCodes = 1 - footprintCodes; }
    void RotateLeft();
    void RotateRight();

    // Build selection.
    bool TypeAvailable(int typeIndex, int category) const;
    void NextUnitType();
    void NextCategory();
    void RevalidateBuildSelection();
    void StepFacing(int facingClass, int forward, int withSound);
    void ValidateFacing(int facingClass);

    // The camera update, once per tick (paused 1 in frames without ticks).
    void Update(int paused);
    int SmoothTo(float targetPitch, float pitchRate, float targetDistance, float distanceRate);
    void CheckAttackCamera();
    int LiftOverObstacles(float yaw);
    void PlaceEye(float pitchAngle, float yaw, float dist);
    int ScreenToPlane(int32_t x, int32_t y, float out[3], float planeY) const;

    bool FollowsFort() const { return followed != nullptr; }

    Fort* followed = nullptr;
    Fort* home = nullptr;
    float angle = 0.0f;
    float distance = 150.0f;
    float pitch = 0.0f;
    uint32_t presetIndex = 0;
    uint32_t presetMoving = 0;
    float presetDistance[2] = {};
    float presetPitch[2] = {};
    uint32_t autoBuildCamera = 0;
    uint32_t targetLevel = 0;
    uint32_t attackCameraEnabled = 0;
    uint32_t viewMode = 0;
    uint32_t storedViewMode = 1;
    uint32_t cameraMode = 0;
    uint32_t spareWord = 0;
    uint32_t viewButtons = 0;
    uint32_t viewMotions = 0;
    float headingRing[4] = {};
    uint32_t ringIndex = 0;
    float target[3] = {};
    float eye[3] = {};
    float cameraAngles[3] = {};
    float cameraDistance = 0.0f;
    float cameraPitch = 0.0f;
    float focusX = 0.0f;
    float focusZ = 0.0f;
    uint32_t footprintCodes = 0;
    uint32_t fortify = 0;
    uint32_t footprintCell = 0;
    uint32_t selectedTypes[7] = {};
    uint32_t currentCategory = 1;
    uint32_t facing = 0;
    uint32_t attackState = 0;
    float attackDistance = 0.0f;
    uint32_t snap = 0;
    uint32_t fullUpdate = 1;
    uint32_t playerIndex = 0;
    uint32_t placementOption = 0;
    uint32_t secondSpareWord = 0;
    uint32_t angleMode = 0;
    uint32_t fortControlWord = 0;
    uint32_t storedViewSizeMode = 0;
    NetUpdateTimer focusTimer;
    // The view's one-shot keys (B, V, C, I, X, E, W) pressed in frames that
    // ran no tick, acted on at the next frame's first tick: a key tapped
    // between two ticks is not lost (bits by KeepOneShotKeys' table).
    uint32_t keptOneShotKeys = 0;

    // A frame without ticks: notes the one-shot keys pressed in it.
    void KeepOneShotKeys();

private:
    void FollowAndReset(Fort* fort, int deleteRoots);
    void ZoomCloser();
    void ZoomFarther();
    void PitchUp();
    void PitchDown();
    void Turn(float step, uint32_t motion);
    void RecentreAngle(float step);
    void ReadInput();
    void CameraStep(float baseRadius);
    void FullUpdate(int paused, float heading);
    void SendFocus();
};

// The four views of a game (null outside a game), the current one and the
// world editor's own view.
extern PlayerView* PlayerViews;
extern PlayerView* CurrentPlayerView;
extern PlayerView* EditorView;

// The fortress the current view follows (null without a view or a
// fortress to follow).
Fort* FollowedFort();

// Planar distance between two fortresses, and its square.
float FortDistance(const Fort& a, const Fort& b);
float FortDistanceSq(const Fort& a, const Fort& b);

// The in-game hotkeys (handled once per frame before the ticks) and their
// state word, cleared when a game (not the builder) starts.
void HandleGameHotkeys();
extern int32_t HotkeyStateWord;

// Caps unit values while a fortress reset is pending (fort_parking.h).
void CapUnitValuesByType(Fort* fort);
// Refreshes the unit markers of the followed fortress before it is drawn
// (unit_selection.h).
void UpdateSelectionMarkers();

// Whether a screen point lies in the 3D view: within its rectangle and,
// in the windowed panel layout, not under a panel's corner.
bool ScreenPointInView(int32_t x, int32_t y);

}  // namespace velmora
