#include "career/career_pilot.h"

#include <cmath>
#include <vector>

#include "fort/fort.h"
#include "fort/for_each_fort_unit.h"
#include "fort/fort_tick.h"
#include "fort/hex_geometry.h"
#include "game/hex_cells.h"
#include "game/player_view.h"
#include "game/projection.h"
#include "game/unit_data.h"
#include "game/unit_type.h"
#include "game/unit_type_offer.h"
#include "gameui/tree/menu_tree_item.h"
#include "gameui/tree/tree_event.h"
#include "gameui/tree/tree_item_classes.h"
#include "gameui/tree/tree_state.h"
#include "gameui/view_input.h"
#include "gameui/view_size_state.h"
#include "platform/input/game_keys.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse.h"
#include "render/math/view_matrices.h"
#include "unit/fort_unit.h"
#include "unit/structure_health.h"
#include "unit/world_structures.h"
#include "world/world_model.h"

namespace velmora::test {

namespace {

constexpr float kPilotPi = 3.14159265358979f;
// The keys: B (build mode), Space.
constexpr uint32_t kKeyBuildMode = 66, kKeySpace = 32;
// I switches the build queue.
constexpr uint32_t kKeyBuildQueue = 73;
constexpr uint32_t kKeyUp = 0x80000000u;
// The red jewel's setting, and the tree row's flag of a unit that takes it.
constexpr int32_t kAttackJewel = 2;
// How far off the bearing the fortress turns, and flies on meanwhile.
constexpr float kTurnTolerance = 0.08f, kFlyOnTolerance = 0.6f;
// Near the goal: slower than this counts as stopped.
constexpr float kStopped = 0.3f;
// How far from where it holds the fortress may drift while it turns (as
// near as FlyTowards counts as there).
constexpr float kHoldReach = 40.0f;
// The build class of the command units.
constexpr int kCommandClass = 0;

float Wrap(float a) {
    while (a >= kPilotPi) a -= 2.0f * kPilotPi;
    while (a < -kPilotPi) a += 2.0f * kPilotPi;
    return a;
}

bool IsGun(const FortUnit* u) { return u && u->type && u->type->weaponProjType != 0; }

// Where a point of the fortress (a cell's middle) is on screen for the
// camera of this frame.
void ScreenOfCell(const Fort& fort, HexPos cell, int32_t out[2]) {
    float p[3];
    HexCellToWorld(HexCellPos{int(cell.x), int(cell.y)}, p);
    fort.LocalToWorld(p);
    int32_t s[3];
    const View3DRect& r = TheView3DRect;
    ProjectToScreen(CombinedMatrix, p, s, ScreenViewport{r.left, r.top, r.right - r.left, r.bottom - r.top});
    out[0] = s[0], out[1] = s[1];
}

bool OnScreen(const int32_t at[2]) {
    const View3DRect& r = TheView3DRect;
    return at[0] > r.left + 2 && at[0] < r.right - 2 && at[1] > r.top + 2 && at[1] < r.bottom - 2;
}

// A tree item pressed as a click presses it.
void Press(MenuTreeItem* item) {
    uint8_t press[kTreeEventSize] = {};
    WriteTreeEvent(kTreeEventPress, 0, 0, press);
    item->OnInput(0, press);
}

// The first building-list row whose type the fortress may build now and
// that is of the class.
UnitTypeItem* BuildRow(MenuTreeItem* item, int buildClass) {
    for (; item; item = item->next) {
        if (auto* row = dynamic_cast<UnitTypeItem*>(item)) {
            const UnitType* t = UnitTypeAt(row->typeIndex);
            if (t && (t->category & 7) == buildClass && CurrentPlayerView &&
                CurrentPlayerView->TypeAvailable(row->typeIndex, buildClass))
                return row;
        }
        if (UnitTypeItem* found = BuildRow(item->firstChild, buildClass)) return found;
    }
    return nullptr;
}

// A left click at a point of the 3D view, as the view's input takes it.
void ClickAt(const int32_t at[2]) {
    GameMousePos.x = at[0], GameMousePos.y = at[1];
    HandleViewInput();
    ProcessMouseMessage(kWmLeftButtonDown, at[0], at[1]);
    HandleViewInput();
    ProcessMouseMessage(kWmLeftButtonUp, at[0], at[1]);
    HandleViewInput();
}

}  // namespace

CareerPilot::CareerPilot() = default;

CareerPilot::~CareerPilot() {
    LetGo();
    ReleaseFire();
}

void CareerPilot::Hold(uint32_t key, bool down) {
    if (held_[key & 255] == down) return;
    KeyboardHookProc(0, key, down ? 0u : kKeyUp);
    held_[key & 255] = down;
}

void CareerPilot::Tap(uint32_t key) {
    KeyboardHookProc(0, key, 0);
    tapped_ = key;
}

void CareerPilot::SnapshotKeys() { SnapshotKeyboard(FrameKeyboardReader()); }

void CareerPilot::LetGo() {
    for (uint32_t k = 0; k < 256; ++k)
        if (held_[k]) Hold(k, false);
    if (tapped_) {
        KeyboardHookProc(0, tapped_, kKeyUp);
        tapped_ = 0;
    }
}

void CareerPilot::FlyTowards(const Fort& fort, float x, float z, float standoff) {
    if (tapped_) {
        KeyboardHookProc(0, tapped_, kKeyUp);
        tapped_ = 0;
    }
    const float dx = x - fort.x, dz = z - fort.z;
    const float distance = std::sqrt(dx * dx + dz * dz);
    const float off = Wrap(std::atan2(dx, dz) - fort.heading);
    const bool near = distance < standoff + kHoldReach;
    // Near the goal the bearing no longer matters: only the speed.
    Hold(kKeyTurnLeft, !near && off < -kTurnTolerance);
    Hold(kKeyTurnRight, !near && off > kTurnTolerance);
    const bool onBearing = std::fabs(off) < kFlyOnTolerance;
    bool forward = false, back = false;
    if (distance < standoff) {
        back = fort.speed > -kStopped;
    } else if (near) {
        back = fort.speed > kStopped;
        forward = fort.speed < -kStopped;
    } else {
        forward = onBearing;
        back = !onBearing && fort.speed > 1.0f;
    }
    Hold(kKeyForward, forward);
    Hold(kKeyBack, back);
}

void CareerPilot::HoldFacing(const Fort& fort, float x, float z, float faceX, float faceZ) {
    if (std::hypot(x - fort.x, z - fort.z) >= kHoldReach) {
        FlyTowards(fort, x, z, 0.0f);
        return;
    }
    if (tapped_) {
        KeyboardHookProc(0, tapped_, kKeyUp);
        tapped_ = 0;
    }
    const float off = Wrap(std::atan2(faceX - fort.x, faceZ - fort.z) - fort.heading);
    Hold(kKeyTurnLeft, off < -kTurnTolerance);
    Hold(kKeyTurnRight, off > kTurnTolerance);
    Hold(kKeyForward, fort.speed < -kStopped);
    Hold(kKeyBack, fort.speed > kStopped);
}

int CareerPilot::JewelEveryGun(Fort& fort) {
    MenuTreeItem* jewel = nullptr;
    if (MenuTreeItem* jewels = MenuTreeRoots[kJewelRoot])
        for (MenuTreeItem* j = jewels->firstChild; j; j = j->next)
            if (static_cast<JewelItem*>(j)->value == kAttackJewel) jewel = j;
    if (!jewel) return 0;
    int given = 0;
    for (int i = 0; i < FortUnitCount(&fort); ++i) {
        FortUnit* u = FortUnitAt(&fort, i);
        if (!IsGun(u) || !u->treeNode || u->targetSearchMode == uint32_t(kAttackJewel)) continue;
        // The unit's row clicked (highlighted), then the jewel.
        MenuTreeItem* row = u->treeNode;
        row->flags |= kTreeHighlighted;
        Press(jewel);
        row->flags &= ~uint32_t(kTreeHighlighted);
        if (u->targetSearchMode == uint32_t(kAttackJewel)) ++given;
    }
    return given;
}

bool CareerPilot::BuildUnitOfClass(Fort& fort, int buildClass) {
    PlayerView* view = CurrentPlayerView;
    if (!view || view->followed != &fort) return false;
    LetGo();
    switch (buildClass == kCommandClass ? -1 : buildStep) {
        case 0:
            // B: build mode and the building list.
            if (view->viewMode == 0) Tap(kKeyBuildMode);
            buildStep = 1;
            return false;
        case 1: {
            UnitTypeItem* row = BuildRow(MenuTreeRoots[kBuildingListRoot], buildClass);
            if (!row) {
                buildStep = 3;
                return false;
            }
            Press(row);
            buildStep = 2;
            return false;
        }
        case 2: {
            // The free hexes of the fortress, nearest the core first, then
            // the empty cells beside it; the first the view shows valid.
            std::vector<HexPos> cells;
            for (int ring = 1; ring <= 8; ++ring)
                for (uint32_t x = 0; x < 32; ++x)
                    for (uint32_t y = 0; y < 32; ++y) {
                        const int dx = int(x) - 16, dy = int(y) - 16;
                        if (dx * dx + dy * dy > ring * ring || dx * dx + dy * dy <= (ring - 1) * (ring - 1)) continue;
                        const HexPos pos{x, y};
                        if ((fort.Cell(pos) & kHexPresent) && !fort.occupancy[pos.Index()]) cells.push_back(pos);
                    }
            bool ordered = false;
            for (const HexPos& pos : cells) {
                int32_t at[2];
                ScreenOfCell(fort, pos, at);
                if (!OnScreen(at)) continue;
                GameMousePos.x = at[0], GameMousePos.y = at[1];
                HandleViewInput();
                if (TheViewInput.code != kContextUnitPlaceValid) continue;
                ClickAt(at);
                ordered = fort.placementState != 0;
                break;
            }
            buildStep = 3;
            return ordered;
        }
        default:
            // B again: build mode ends.
            if (view->viewMode != 0) Tap(kKeyBuildMode);
            buildStep = 0;
            return false;
    }
}

bool CareerPilot::FireBattery(Fort& fort, FortUnit& battery) {
    LetGo();
    if (!CurrentPlayerView || CurrentPlayerView->followed != &fort || !battery.treeNode) return false;
    if (!batteryAimed) {
        Press(battery.treeNode);
        batteryAimed = true;
        return false;
    }
    // Space is pressed with the frame's messages, after its snapshot: a
    // key that went down before the snapshot counts as held already, not
    // as pressed in this frame.
    queued_ = kKeySpace;
    batteryAimed = false;
    return true;
}

void CareerPilot::SendQueuedKeys() {
    if (!queued_) return;
    Tap(queued_);
    queued_ = 0;
}

void CareerPilot::SwitchBuildQueue() {
    LetGo();
    // As Space: pressed for this frame, after its snapshot.
    queued_ = kKeyBuildQueue;
}

bool CareerPilot::LeaveBuildMode() {
    LetGo();
    buildStep = 0;
    if (!CurrentPlayerView || CurrentPlayerView->viewMode == 0) return false;
    Tap(kKeyBuildMode);
    return true;
}

bool CareerPilot::FireAt(Fort& fort, Fort& target) {
    LetGo();
    if (!target.commandUnit) return false;
    if (!gunClicked_) {
        FortUnit* gun = nullptr;
        for (int i = 0; i < FortUnitCount(&fort) && !gun; ++i)
            if (IsGun(FortUnitAt(&fort, i))) gun = FortUnitAt(&fort, i);
        if (!gun) return false;
        hand_.PointAt(&fort, gun);
        if (!OnScreen(hand_.at) || TheViewInput.code != kContextOwnUnit) return false;
        hand_.Click();
        gunClicked_ = (gun->selection & kUnitSelected) != 0;
        return false;
    }
    hand_.offset[0] = hand_.offset[1] = 0;
    hand_.KeepOn(&target, target.commandUnit);
    return hand_.pressed;
}

bool CareerPilot::FireBeside(Fort& fort, Fort& target, int32_t dx, int32_t dy) {
    // The cannon clicked first, as FireAt clicks it.
    if (!gunClicked_) return FireAt(fort, target);
    LetGo();
    if (!target.commandUnit) return false;
    hand_.offset[0] = dx;
    hand_.offset[1] = dy;
    hand_.KeepOn(&target, target.commandUnit);
    return hand_.pressed;
}

void CareerPilot::ReleaseFire() {
    hand_.LetGo();
    gunClicked_ = false;
    FlushMouseInput();
}

bool NearestDeposit(float x, float z, float* depositX, float* depositZ) {
    float nearest = 1e9f;
    bool found = false;
    for (StructureHealth* h : StructureHealthRecords) {
        if (!h || !h->object || h->object->hitPoints <= 0.0f) continue;
        const float d = std::hypot(h->object->position[0] - x, h->object->position[2] - z);
        if (d < nearest) {
            nearest = d;
            *depositX = h->object->position[0];
            *depositZ = h->object->position[2];
            found = true;
        }
    }
    return found;
}

}  // namespace velmora::test
