#include "gameui/view_input.h"

#include <cstdlib>

#include "game/app_state.h"
#include "fort/builder_command.h"
#include "fort/fort.h"
#include "fort/fort_build_queue.h"
#include "fort/fort_flags.h"
#include "fort/hex_geometry.h"
#include "fort/hex_placement.h"
#include "fort/placement_preview.h"
#include "fort/fort_builder.h"
#include "frontend/game_screens.h"
#include "game/cursor_target.h"
#include "game/fort_tuning.h"
#include "game/game_clock.h"
#include "game/hex_cells.h"
#include "game/player_view.h"
#include "game/unit_data.h"
#include "game/unit_selection.h"
#include "game/unit_type.h"
#include "game/unit_type_offer.h"
#include "game/view_input_keys.h"
#include "gameui/cursor/game_cursor.h"
#include "gameui/drawn_unit_pick.h"
// The tree record first: the screen header also declares a routine of its name.
#include "gameui/menu_tree.h"
#include "gameui/overlay/hex_quads.h"
#include "gameui/overlay/link_markers.h"
#include "gameui/overlay/overlay_arcs.h"
#include "gameui/game_screen_gui.h"
#include "gameui/tree/menu_tree_view.h"
#include "gameui/tree/tree_event.h"
#include "gameui/tree/tree_state.h"
#include "gameui/tree/tree_tooltip.h"
#include "gameui/view_size_state.h"
#include "gui/gui_screens.h"
#include "platform/input/fast_mouse.h"
#include "platform/input/game_keys.h"
#include "platform/input/mouse.h"
#include "platform/sound/game_sound.h"
#include "render/buckets/render_buckets.h"
#include "scene/footprint/view_footprint.h"
#include "unit/footprint.h"
#include "unit/fort_unit.h"
#include "unit/ptr_array.h"

namespace velmora {

ViewInputState TheViewInput;

namespace {

constexpr uint8_t kViewEventMask = 0x77;
constexpr int kRefusalSoundKey = 12;
// Units have no sound of their own in the data file: a selected unit
// answers with the interface click.
// Builder commands of the 3D view.
constexpr uint32_t kBuildNormal = 2;
constexpr uint32_t kBuildFortified = 3;
constexpr uint32_t kBuildRemove = 4;
constexpr uint32_t kBuildScrap = 5;
constexpr uint32_t kCellFortified = 0x80000;
constexpr int32_t kBlinkStart = 5;

void ClearTreeHighlight(int32_t all) {
    if (MenuTreeItem* root = MenuTreeRoots[kFortsRoot]) root->ClearTreeHighlight(all);
}

void SetGroundButton(Fort& fort, bool held) {
    if (held)
        fort.requestedFlags |= kFortGroundButton;
    else
        fort.requestedFlags &= ~uint32_t(kFortGroundButton);
    fort.UpdateFlags();
}

void SelectUnit(FortUnit& unit) {
    unit.selection |= kUnitSelected;
    unit.modelFlags |= kModelSelected;
}

// The clicked unit's type's own sound, where the unit stands.
void PlayUnitSound(const FortUnit& unit) {
    if (!unit.type) return;
    float x = 0.0f, z = 0.0f;
    FortUnitWorldPosition(&unit, &x, &z);
    const float y = unit.fort ? unit.fort->height + unit.cellPosition[1] : unit.cellPosition[1];
    GameSound().PlaySoundAt(unit.type->selectSound, x, y, z, 0);
}

template <typename F>
void ForUnits(Fort* fort, F f) {
    if (!fort || !fort->units) return;
    for (int32_t i = 0; i < fort->units->count; ++i)
        if (auto* u = static_cast<FortUnit*>(fort->units->data[i])) f(*u);
}

const UnitType* SelectedUnitType(const PlayerView& view) {
    const uint32_t c = view.currentCategory;
    if (c >= 7) return nullptr;
    return UnitTypeAt(int(view.selectedTypes[c]));
}

static_assert(kViewLeftPress == kTreeEventPress && kViewLeftRelease == kTreeEventRelease);

// The event as the tree and its views read it.
void EventBytes(const MouseEvent& e, uint8_t out[kTreeEventSize]) { WriteTreeEvent(e.code, e.x, e.y, out); }

// The drag rectangle from its start to the point, in [x, x + w) form.
void DragRect(int32_t x, int32_t y, int32_t rect[4]) {
    const int32_t* s = TheViewInput.dragStart;
    rect[0] = x < s[0] ? x : s[0];
    rect[1] = y < s[1] ? y : s[1];
    rect[2] = std::abs(x - s[0]) + 1;
    rect[3] = std::abs(y - s[1]) + 1;
}

void OnUnitClick(Fort& fort, FortUnit& unit, int32_t x, int32_t y) {
    ViewInputState& in = TheViewInput;
    in.dragStart[0] = x, in.dragStart[1] = y;
    in.dragState = kDragPending;
    if (&unit == fort.commandUnit || (unit.fort && &unit == unit.fort->commandUnit)) {
        PlayUnitSound(unit);
        ClearTreeHighlight(1);
        unit.modelFlags |= kModelSelected;
        return;
    }
    const bool selected = (unit.selection & kUnitSelected) != 0;
    if (selected && in.shift) {
        unit.selection &= 0xfffcu;
        unit.modelFlags &= ~(kModelSelected | kModelHovered);
        return;
    }
    ClearTreeHighlight(selected ? 1 : (in.shift ? 0 : 1));
    SelectUnit(unit);
    if (unit.type && unit.type->familyAAction == 2) {
        ForUnits(unit.fort, [](FortUnit& u) { u.blinkCounter = 0; });
        unit.blinkCounter = kBlinkStart;
    }
    PlayUnitSound(unit);
}

// Step 3 of the classification: the interface over the view. The tree is
// picked in a fixed order and the first item hit wins: the lower command
// button (not over the bare full-screen view); in the framed view the info
// and command buttons, then the shown tree: in command mode 0 the first
// view's scroll bar, the forts panel, the jewels and (Shift held, no fort
// command pending) the forts' marks in the 3D view; in the other modes
// the second view's scroll bar and the building list. The builder's tree
// screen has its own info button, scroll bar and building list. A point
// inside a panel that hits no item is interface ground. A scroll bar held
// by the mouse takes the pointer before all of them.
int32_t InterfaceCode(const PlayerView& view, const Fort& fort, int32_t x, int32_t y) {
    ViewInputState& in = TheViewInput;
    MenuTreeHit& hit = in.treeHit;
    hit = MenuTreeHit{};
    in.scrollView = nullptr;
    int32_t inPanel = 0;
    auto hitRoot = [&](int root) {
        MenuTreeItem* r = MenuTreeRoots[root];
        return r && r->HitTestChildren(x, y, &hit) && hit.item;
    };
    auto scrollBar = [&](struct MenuTree* tree) {
        // A held part keeps the bar's events wherever the pointer goes.
        if (!tree || !tree->HitTestScrollBar(x, y, 1)) return false;
        in.scrollView = tree;
        return true;
    };
    auto panel = [&](int root) {
        MenuTreeItem* r = MenuTreeRoots[root];
        if (!r) return false;
        const int32_t result = HitTestMenuTreePanel(r, x, y, &hit);
        if (result == 1 && hit.item) return true;
        if (result) inPanel = 1;
        return false;
    };
    // A held scroll bar keeps the pointer until the release, wherever the
    // pointer goes: released over a button, the drag would never end.
    if (struct MenuTree* shown = ShownTreeView(); shown && shown->pressedPart && scrollBar(shown))
        return kContextTreeScrollBar;
    if (TreeBuilderPanelShown()) {
        if (hitRoot(kBuilderInfoRoot)) return kContextTreeItem;
        if (scrollBar(SecondTreeView)) return kContextTreeScrollBar;
        if (panel(kBuilderBuildingListRoot)) return kContextTreeItem;
    } else {
        const int32_t shown = TheViewSizeState.currentMode;
        if (shown != 2 && hitRoot(kLowerCommandRoot)) return kContextTreeItem;
        if (shown == 0) {
            // In every command mode: build mode is left by the button that
            // entered it.
            if (hitRoot(kInfoButtonRoot) || hitRoot(kCommandButtonRoot)) return kContextTreeItem;
            if (view.viewMode == 0) {
                if (scrollBar(FirstTreeView)) return kContextTreeScrollBar;
                if (panel(kFortsRoot) || hitRoot(kJewelRoot)) return kContextTreeItem;
                if (!fort.fortCommandPending && in.shift && MenuTreeRoots[kFortsRoot] &&
                    MenuTreeRoots[kFortsRoot]->HitTestButtonsInChildren(x, y, &hit) && hit.item)
                    return kContextTreeItem;
            } else {
                if (scrollBar(SecondTreeView)) return kContextTreeScrollBar;
                if (panel(kBuildingListRoot)) return kContextTreeItem;
            }
        }
    }
    hit = MenuTreeHit{};
    if (inPanel) return kContextInterface;
    const View3DRect& r = TheView3DRect;
    if (x < r.left || x > r.right || y < r.top || y > r.bottom) return kContextInterface;
    if (TheViewSizeState.currentMode == 1)
        for (const auto& corner : r.panelCorner)
            if (x < corner[0] && y >= corner[1]) return kContextInterface;
    return 0;
}

int32_t NormalModeCode(Fort& fort, int32_t x, int32_t y) {
    ViewInputState& in = TheViewInput;
    if (in.dragState == kDragPending) {
        if (std::abs(x - in.dragStart[0]) <= kDragSlack && std::abs(y - in.dragStart[1]) <= kDragSlack)
            return kContextClickPending;
        in.dragState = kDragRectangle;
        return kContextDragging;
    }
    if (in.dragState == kDragRectangle) return kContextDragging;
    const bool shiftOrControl = in.shift || in.control;
    if (FortUnit* unit = fort.pickedUnit) {
        const Fort* on = unit->fort ? unit->fort : &fort;
        if (on == &fort) return unit->owner && unit->owner != &fort ? kContextOwnUnitForeignControl : kContextOwnUnit;
        if (on->ownId == fort.ownId) {
            if (shiftOrControl || in.alt) return kContextSameOwnerUnit;
        } else if (shiftOrControl) {
            return kContextOtherOwnerUnit;
        }
    } else if (fort.fortCommandPending) {
        const Fort* target = fort.fortCommandTarget;
        if (target == &fort) return kContextCommandOwnFort;
        if (target && shiftOrControl) return target->ownId == fort.ownId ? kContextCommandSameOwner
                                                                          : kContextCommandOtherOwner;
    }
    if (fort.cursorOnGround) {
        const bool level = CurrentPlayerView->targetLevel != 0;
        if (fort.cursorUnitCounts[1]) return level ? kContextGroundLevelArmed : kContextGroundFlightArmed;
        return level ? kContextGroundLevel : kContextGroundFlight;
    }
    return kContextElsewhere;
}

int32_t BuildModeCode(Fort& fort, const PlayerView& view) {
    ViewInputState& in = TheViewInput;
    float local[3];
    WorldToFortFrame(fort, fort.cursorPoint, local);
    const HexCellPos c = WorldToHexCell(local);
    in.cellInGrid = c.x >= 0 && c.x < 32 && c.y >= 0 && c.y < 32;
    in.cell = HexPos{uint32_t(c.x), uint32_t(c.y)};
    switch (view.viewMode) {
        case 1: {
            if (!in.cellInGrid) return kContextHexRefused;
            const int r = CanPlaceHex(&fort, in.cell, 1, int(view.fortify), int(view.placementOption), 1, 0);
            if (r == kPlaceHealable) return kContextHexHeal;
            if (r == kPlaceHealRefused) return kContextHexHealRefused;
            if (r == kPlaceNow || r == kPlaceAfterLinks) return kContextHexBuild;
            return kContextHexRefused;
        }
        case 2:
            if (!in.cellInGrid) return kContextHexRemoveRefused;
            return CanPlaceHex(&fort, in.cell, 0, 0, 0, 1, 0) == kPlaceRemovable ? kContextHexRemove
                                                                                : kContextHexRemoveRefused;
        case 3: {
            // Only a type the lists offer, and only from the tech level that
            // builds it: the builder lists every level's types, so one above
            // the level can be picked, and is refused here; and a command
            // type never stands anywhere but at the core, by its level.
            const UnitType* type = SelectedUnitType(view);
            in.placementValid = in.cellInGrid && type && IsOfferedUnitType(*type) &&
                                TechLevelBuilds(fort.techLevel, *type) &&
                                TestUnitPlacement(&fort, &in.cell, int(view.facing), type,
                                                  int(view.placementOption), 0);
            return in.placementValid ? kContextUnitPlaceValid : kContextUnitPlaceInvalid;
        }
        case 4: {
            if (!in.cellInGrid) return kContextScrapRefused;
            const FortUnit* unit = fort.occupancy[in.cell.Index()];
            if ((unit && unit != fort.commandUnit) || (fort.hexGrid[in.cell.Index()] & kCellFortified))
                return kContextScrapValid;
            return kContextScrapRefused;
        }
        default:
            return kContextNothing;
    }
}

// The marker lies on the fortress's deck at the cell under the cursor: the
// cell's centre in the fortress's frame, carried by its world matrix (its
// place, flying height, heading and tilt), as the footprint's markers are.
void Marker(const Fort& fort, int32_t number) {
    const HexCentre c = HexCellCentre(TheViewInput.cell);
    const float at[3] = {c.x, 0.0f, c.z};
    DrawWorldMarker(&fort.transform, at, number, 0.0f);
}

}  // namespace

void HandleViewInput() {
    Fort* fort = FollowedFort();
    if (!fort || !(fort->effectiveFlags & kFortViewInput)) {
        SetGameCursor(1);
        if (fort) fort->cursorOnGround = 0;
        MouseEvent dropped;
        while (PopMouseEvent(&dropped, kViewEventMask)) {
        }
        return;
    }
    fort->cursorUnitCounts[0] = fort->cursorUnitCounts[1] = 0;
    ForUnits(fort, [fort](FortUnit& u) {
        if (!u.statusWords[0]) return;
        ++fort->cursorUnitCounts[0];
        if (u.statusWords[1]) ++fort->cursorUnitCounts[1];
    });
    ViewInputState& in = TheViewInput;
    in.shift = IsGameKeyDown(16, 1) ? 1 : 0;
    in.control = IsGameKeyDown(17, 1) ? 1 : 0;
    in.alt = IsGameKeyDown(18, 1) ? 1 : 0;
    // The tree's items read the keys when they take this frame's clicks:
    // a Shift or Control held with the click counts.
    ViewInputKeys& keys = SampledViewKeys;
    keys.shift = in.shift, keys.control = in.control, keys.alt = in.alt;
    PumpViewMouseEvents();
    in.previousItem = in.hoveredItem;
    const int32_t x = GameMousePos.x.load(), y = GameMousePos.y.load();
    in.previousCode = in.code;
    in.code = ClassifyCursorTarget(x, y);
    in.hoveredItem = in.code == kContextTreeItem ? in.treeHit.item : nullptr;
    if (in.hoveredItem) {
        const uint32_t now = TheGameClock.Now();
        if (in.hoveredItem != in.previousItem) {
            in.hoverTime = now;
            in.tooltipShown = 0;
        } else if (!in.tooltipShown && now - in.hoverTime > kHoverDelayMs) {
            in.tooltipShown = 1;
            in.tooltipPoint[0] = x, in.tooltipPoint[1] = y;
        }
    }
    // What the interface draws from: the item under the pointer (marked,
    // and its tooltip once the pointer has rested on it), the pointer as the
    // tooltip's anchor and whether a unit's placement is previewed.
    CurrentTreeHit = in.hoveredItem ? in.treeHit : MenuTreeHit{};
    TreeTooltipShown = in.hoveredItem && in.tooltipShown ? 1 : 0;
    keys.anchorX = x, keys.anchorY = y;
    SetCursorForContext(in.code);
    keys.placementPending = in.previewFlag;
    // The shown tree view repeats a held arrow or track and follows a
    // dragged thumb every frame, wherever the pointer is.
    if (struct MenuTree* shown = ShownTreeView()) shown->AutoRepeat(x, y);
}

void PumpViewMouseEvents() {
    MouseEvent e;
    if (!IsScriptedInputOn()) {
        while (PopMouseEvent(&e, kViewEventMask)) HandleViewMouseEvent(e);
        return;
    }
    while (PopMouseEvent(&e, kViewEventMask)) {
    }
    e.modifiers = 0;
    e.x = int16_t(GameMousePos.x.load());
    e.y = int16_t(GameMousePos.y.load());
    const struct {
        uint32_t key;
        uint8_t press, release;
    } buttons[2] = {{1, kViewLeftPress, kViewLeftRelease}, {2, kViewRightPress, kViewRightRelease}};
    for (const auto& b : buttons) {
        if (IsGameKeyPressed(b.key, 1)) {
            e.code = b.press;
            HandleViewMouseEvent(e);
        }
        if (IsGameKeyReleased(b.key, 1)) {
            e.code = b.release;
            HandleViewMouseEvent(e);
        }
    }
}

float CursorPlaneHeight(const PlayerView& view) {
    return view.viewMode == 0 && view.targetLevel ? 0.0f : TheFortTuning().FlightHeight();
}

int32_t ClassifyCursorTarget(int32_t x, int32_t y) {
    PlayerView* view = CurrentPlayerView;
    Fort* fort = FollowedFort();
    if (!view || !fort) return kContextNothing;
    const float plane = CursorPlaneHeight(*view);
    // The flag says the pointer meets the plane (the ground codes below);
    // whether the point lies on the ground itself is its height (the
    // plane of the target level), which the units' reach and the turret
    // read.
    fort->cursorOnGround = view->ScreenToPlane(x, y, fort->cursorPoint, plane);
    // Where the plane under the pointer meets no fortress's deck, a unit of
    // another fortress drawn under it is what the player points at (the
    // building modes keep the plane: they place on the own grid).
    if (view->viewMode == 0) {
        FortUnit* deckUnit = nullptr;
        int32_t deckResult = 0;
        const bool onDeck = fort->cursorOnGround && FortAtPoint(*fort, fort->cursorPoint, &deckUnit, &deckResult);
        if (!onDeck && PickDrawnUnit(*fort, x, y, fort->cursorPoint)) fort->cursorOnGround = 1;
    }
    fort->hasCursorPoint = fort->cursorOnGround;
    UpdateCursorTarget();

    if (App.appMode == kAppModeInGame) {
        GuiMouseCapture = 0;
        if (GridDeviceIsOpenInGame()) return kContextGridDevice;
        if (TheMissionMapScreen && TheMissionMapScreen->open) return kContextMissionMap;
    } else if (BuilderFlag && TheFortBuilder && TheFortBuilder->HitTest(x, y)) {
        return kContextBuilderControl;
    }
    if (const int32_t c = InterfaceCode(*view, *fort, x, y)) return c;
    if (view->viewMode == 0) return NormalModeCode(*fort, x, y);
    return BuildModeCode(*fort, *view);
}

void HandleViewMouseEvent(const MouseEvent& event) {
    Fort* fort = FollowedFort();
    PlayerView* view = CurrentPlayerView;
    if (!fort || !view) return;
    ViewInputState& in = TheViewInput;
    const int32_t code = in.code;
    const bool leftPress = event.code == kViewLeftPress;
    const bool rightPress = event.code == kViewRightPress;
    if (event.code == kViewLeftRelease) {
        SetGroundButton(*fort, false);
        if (code == kContextDragging) {
            int32_t r[4];
            DragRect(event.x, event.y, r);
            SelectUnitsInRect(r[0], r[1], r[2], r[3], kUnitSelected);
        }
        in.dragState = kDragNone;
    }
    uint8_t bytes[kTreeEventSize];
    EventBytes(event, bytes);
    switch (code) {
        case kContextTreeItem:
            if (in.treeHit.item) in.treeHit.item->OnInput(in.treeHit.part, bytes);
            break;
        case kContextTreeScrollBar:
            if (in.scrollView) in.scrollView->OnMouse(bytes);
            break;
        case kContextOwnUnit:
        case kContextOwnUnitForeignControl:
            if (leftPress && fort->pickedUnit) OnUnitClick(*fort, *fort->pickedUnit, event.x, event.y);
            break;
        case kContextSameOwnerUnit:
        case 12:
        case 13:
        case kContextOtherOwnerUnit:
            if (leftPress && in.control && fort->pickedUnit) {
                ClearTreeHighlight(1);
                SelectUnit(*fort->pickedUnit);
            }
            break;
        case kContextCommandOwnFort:
            if (leftPress) {
                in.dragStart[0] = event.x, in.dragStart[1] = event.y;
                in.dragState = kDragPending;
                ClearTreeHighlight(in.shift ? 0 : 1);
            }
            break;
        case kContextGroundLevel:
        case kContextGroundFlight:
        case kContextGroundLevelArmed:
        case kContextGroundFlightArmed:
        case kContextElsewhere:
            if (leftPress) SetGroundButton(*fort, true);
            break;
        case kContextHexHeal:
        case kContextHexBuild:
            if (leftPress) {
                ClearBuildQueue(fort);
                SetBuilderCommand(fort, in.cell, view->fortify ? kBuildFortified : kBuildNormal);
            }
            break;
        case kContextHexRemove:
            if (leftPress) {
                ClearBuildQueue(fort);
                SetBuilderCommand(fort, in.cell, kBuildRemove);
            }
            break;
        case kContextScrapValid:
            if (leftPress) {
                ClearBuildQueue(fort);
                SetBuilderCommand(fort, in.cell, kBuildScrap);
            }
            break;
        case kContextUnitPlaceValid:
        case kContextUnitPlaceInvalid: {
            const UnitType* type = SelectedUnitType(*view);
            // The facing was chosen for the type last placed: a type that may
            // not face that way turns to its next allowed facing before it
            // is shown or placed.
            if (type) view->ValidateFacing(type->facingClass);
            if (rightPress && type) view->StepFacing(type->facingClass, in.shift ? 0 : 1, 1);
            if (!leftPress) break;
            if (code == kContextUnitPlaceInvalid || !type) {
                GameSound().PlaySoundKey(kRefusalSoundKey);
                break;
            }
            ClearBuildQueue(fort);
            SetUnitPlacementCommand(fort, in.cell, int(view->facing), type);
            break;
        }
        case kContextHexHealRefused:
        case kContextHexRefused:
        case kContextHexRemoveRefused:
        case kContextScrapRefused:
            if (leftPress) GameSound().PlaySoundKey(kRefusalSoundKey);
            break;
        default:
            break;
    }
}

void SetCursorForContext(int32_t code) {
    PlayerView* view = CurrentPlayerView;
    Fort* fort = FollowedFort();
    if (!view || !fort) return;
    ViewInputState& in = TheViewInput;
    if (view->viewMode == 3 && code != kContextUnitPlaceValid) {
        UpdateSelectionMarkers();
        in.previewFlag = 0;
    }
    switch (code) {
        case kContextTreeItem:
        case kContextInterface:
        case kContextOwnUnit:
        case kContextOwnUnitForeignControl:
        case kContextCommandOwnFort:
        case kContextCommandSameOwner:
        case kContextCommandOtherOwner:
            SetGameCursor(1);
            break;
        case kContextTreeScrollBar:
            SetGameCursor(1);
            break;
        case kContextDragging: {
            SetGameCursor(1);
            int32_t r[4];
            DragRect(GameMousePos.x.load(), GameMousePos.y.load(), r);
            SelectUnitsInRect(r[0], r[1], r[2], r[3], kUnitHovered);
            break;
        }
        case kContextSameOwnerUnit:
        case 12:
        case 13:
        case kContextOtherOwnerUnit:
            SetGameCursor(4);
            break;
        case kContextGroundLevel: SetGameCursor(7); break;
        case kContextGroundFlight:
        case kContextElsewhere: SetGameCursor(5); break;
        case kContextGroundLevelArmed: SetGameCursor(6); break;
        case kContextGroundFlightArmed: SetGameCursor(4); break;
        case kContextHexHeal: SetGameCursor(1), Marker(*fort, 7); break;
        case kContextHexHealRefused: SetGameCursor(2), Marker(*fort, 3); break;
        case kContextHexBuild: SetGameCursor(1), Marker(*fort, 6); break;
        case kContextHexRefused: SetGameCursor(2), Marker(*fort, 2); break;
        case kContextHexRemove: SetGameCursor(1), Marker(*fort, 5); break;
        case kContextHexRemoveRefused: SetGameCursor(2), Marker(*fort, 1); break;
        case kContextUnitPlaceValid: {
            SetGameCursor(1);
            DrawFootprintMarkers(fort);
            if (const UnitType* type = SelectedUnitType(*view)) {
                DrawUnitPlacementPreview(fort, &SceneRenderBuckets, in.cell, int(view->facing), type);
                // The beams to the units the new one would stand next to.
                PreviewUnitLinks(fort, in.cell, int(view->facing), type);
            }
            in.previewFlag = 1;
            break;
        }
        case kContextUnitPlaceInvalid:
            SetGameCursor(2);
            DrawFootprintMarkers(fort);
            break;
        case kContextScrapValid: SetGameCursor(1), Marker(*fort, 5); break;
        case kContextScrapRefused: SetGameCursor(2), Marker(*fort, 1); break;
        case kContextBuilderControl:
            // Over the builder's panel: the interface's pointer, not the
            // view's crosshair or refusal sign. With the exclusive mouse
            // (full screen) the builder's own frame sets its hand over the
            // buttons, and this would only fight it.
            if (!GetFastMouse()) SetGameCursor(1);
            break;
        default:
            break;
    }
}

}  // namespace velmora
