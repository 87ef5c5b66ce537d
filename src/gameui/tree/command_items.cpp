// The selection tree's controls that are not lists: the nine auto-target
// jewels, the twenty-one command buttons (build mode, camera, maps,
// filters, navigation) and the ten info buttons beside the information
// panel (statistics pages, destroy, activate, self destruct, messages,
// the fort script's buttons, cancel). Each is a tree item, so the tree's
// hit testing, tooltips, drawing pass and save games serve them; each
// draws a sprite of the layout's main sprite table, the command buttons
// and jewels at the sprite's own place on the screen, the info buttons at
// their cell of the layout's grid.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "fort/fort.h"
#include "fort/fort_build_queue.h"
#include "fort/fort_flags.h"
#include "fort/repair_alarm.h"
#include "fort/fort_builder.h"
#include "frontend/game_screens.h"
#include "game/camera_requests.h"
#include "game/game_session_state.h"
#include "game/player_view.h"
#include "game/unit_type.h"
#include "game/view_input_keys.h"
#include "gameui/art/gui_sheet.h"
#include "gameui/draw2d/gui_colours.h"
#include "gameui/game_screen_gui.h"
#include "gameui/gui_layout.h"
#include "gameui/hud/unit_type_fields.h"
#include "gameui/radar/nav_points.h"
#include "gameui/radar/radar.h"
#include "gameui/text/text_placement.h"
#include "gameui/tree/menu_tree_driver.h"
#include "gameui/tree/tree_control_layout.h"
#include "gameui/tree/tree_event.h"
#include "gameui/tree/tree_hud.h"
#include "gameui/tree/tree_item_classes.h"
#include "gameui/tree/tree_item_common.h"
#include "gameui/tree/tree_state.h"
#include "gameui/view_size_state.h"
#include "menu/grid_device.h"
#include "network/chat_log.h"
#include "network/net_game.h"
#include "platform/input/fast_mouse_reset.h"
#include "platform/input/game_keys.h"
#include "platform/base/trunc_to_int.h"
#include "platform/sound/game_sound.h"
#include "script/script_vm.h"
#include "game/unit_data.h"
#include "unit/fire_on_command.h"
#include "unit/fort_unit.h"
#include "unit/ptr_array.h"
#include "world/world_model.h"

namespace velmora {

int32_t TreeFilter = 0;
int32_t BuildListFilter = 0;
uint32_t HeldCameraMove = 0;
MoreFieldsState MoreFieldsPage;
float NavDistanceKm = 0.0f;

const char* const kTreeFilterNames[5] = {"ALL", "PLAYER UNITS", "FRIENDLY UNITS", "ENEMY UNITS", "FLOATSTONE"};
const char* const kBuildListFilterNames[3] = {"ALL", "UNITS", "LAND"};

const char* const kJewelLabels[kJewelCount] = {
    "AUTO TARGET NONE",     "AUTO TARGET COMMAND", "AUTO TARGET ATTACK",     "AUTO TARGET ENERGY",
    "AUTO TARGET MOVEMENT", "AUTO TARGET DEFENSE", "AUTO TARGET TECNOMAGIC", "AUTO TARGET OTHER",
    "AUTO TARGET GROUND",
};

namespace {

constexpr int kClickSound = 156;
constexpr int kRefusedClickSound = 157;
constexpr uint32_t kControlFlags = 0x23;
constexpr uint32_t kCameraLocked = 2;
constexpr uint32_t kNavSwitchMs = 5000;
constexpr float kNavArrivalKm = 5.0f;
constexpr float kKmPerUnit = 0.05f;
constexpr int32_t kSelfDestructSeconds = 10;
constexpr int32_t kSelfDestructGreyed = 3;
constexpr uint32_t kSeesNothing = 0;

// A button's words in the tree's small font, inside the bevel of the
// button drawn at column x with the width: on its face only.
void DrawLabelInBevel(uint8_t colour, int32_t x, int32_t y, int32_t width, const char* text, const ClipRect& clip) {
    const int32_t rim = CurrentTreeControlLayout().labelRim;
    DrawTextInBox(TreeControlFont(), colour, x + rim, y, std::max(width - 2 * rim, 0), text, clip);
}

// The sprites of the main sprite table the controls draw. A button's base
// sprite shows it at rest and the next one pointed at; a button that
// shows an on state has its two "on" pictures after those.
constexpr int32_t kPointedSprite = 1;
constexpr int32_t kOnSprite = 2;
// The jewels: nine dim ones from this sprite (one per auto-target
// setting), then the nine lit ones, then the nine pointed at.
constexpr int32_t kFirstJewelSprite = 19;
constexpr int32_t kLitJewelSprites = 9;
constexpr int32_t kPointedJewelSprites = 18;
// The command buttons, at rest.
constexpr int32_t kBuildModeSprite = 118, kMaintainFortSprite = 124, kRepairSprite = 128, kZoomInSprite = 130,
                  kZoomOutSprite = 134, kRotateUpSprite = 154, kRotateDownSprite = 158, kRotateLeftSprite = 162,
                  kRotateRightSprite = 166, kLockCameraSprite = 170, kAttackCameraSprite = 138,
                  kAutoBuildCameraSprite = 142, kTargetFortLevelSprite = 146, kTargetGroundLevelSprite = 150,
                  kViewOptionsSprite = 174, kViewMapSprite = 176, kFullScreenSprite = 78, kGoalsPageSprite = 70,
                  kNavPointSprite = 68, kFiringArcSprite = 74, kTreeSelectionSprite = 64;
// The build-mode button while the builder runs the game or the player's
// fort waits for its reset: the way back (and pointed at, the next one).
constexpr int32_t kReturnSprite = 122;
// The info buttons' faces: the narrow one of the right-hand column and the
// wide one of the left-hand column (the tree-selection button's picture),
// drawn at their grid cells; a button open for YES and NO draws the two
// halves that stand this many sprites before its face.
constexpr int32_t kNarrowInfoSprite = 60, kWideInfoSprite = 64;
constexpr int32_t kOpenHalvesBack = 4;

struct CommandButtonRow {
    const char* label;
    int32_t sprite;
};
constexpr CommandButtonRow kCommandButtons[kCommandButtonCount] = {
    {"ENTER BUILD MODE", kBuildModeSprite},
    {"MAINTAIN FORT", kMaintainFortSprite},
    {"REPAIR", kRepairSprite},
    {"ZOOM IN", kZoomInSprite},
    {"ZOOM OUT", kZoomOutSprite},
    {"ROTATE CAMERA UP", kRotateUpSprite},
    {"ROTATE CAMERA DOWN", kRotateDownSprite},
    {"ROTATE CAMERA LEFT", kRotateLeftSprite},
    {"ROTATE CAMERA RIGHT", kRotateRightSprite},
    {"LOCK CAMERA", kLockCameraSprite},
    {"ATTACK CAMERA ON", kAttackCameraSprite},
    {"AUTO BUILD CAMERA ON", kAutoBuildCameraSprite},
    {"TARGET FORT LEVEL", kTargetFortLevelSprite},
    {"TARGET GROUND LEVEL", kTargetGroundLevelSprite},
    {"VIEW OPTIONS", kViewOptionsSprite},
    {"VIEW MAP", kViewMapSprite},
    {"FULL SCREEN TOGGLE", kFullScreenSprite},
    {"", kGoalsPageSprite},
    {"NAV POINT", kNavPointSprite},
    {"FIRING ARC MODE", kFiringArcSprite},
    {"TREE SELECTION", kTreeSelectionSprite},
};
// The camera moves of buttons 3 to 8.
constexpr uint32_t kCameraMoves[6] = {1, 2, 4, 8, 16, 32};


bool IsCurrent(const MenuTreeItem* item) { return CurrentTreeHit.item == item; }
bool PendingReset() { return PlayerFortParked(); }

void PlayKey(int key) { GameSound().PlaySoundKey(key); }
void PlayDefault(int id) { GameSound().PlaySoundClassDefault(id); }

// The sprite through the screen manager (nothing without one).
void DrawControlSprite(const GuiSprite& sprite, const ClipRect& clip) {
    if (TheGameScreenGui) TheGameScreenGui->DrawSpriteAndAdd(sprite, clip, 0, 1, 1);
}

// Whether (px, py) lies on a non-zero pixel of the sprite placed at (x, y).
bool OnSpritePixel(const GuiSprite& sprite, int32_t x, int32_t y, int32_t px, int32_t py) {
    if (px < x || py < y || px >= x + sprite.width || py >= y + sprite.height) return false;
    const GuiSheet* sheet = sprite.sheet;
    if (!sheet) return true;
    const int32_t sx = sprite.sheetX + (px - x);
    const int32_t sy = sprite.sheetY + (py - y);
    if (sx < 0 || sy < 0 || sx >= sheet->width || sy >= sheet->height) return false;
    const size_t at = size_t(sy) * size_t(sheet->width) + size_t(sx);
    if (sheet->HasPixels8()) return sheet->pixels[at] != 0;
    if (sheet->HasPixels16()) return sheet->pixels16[at] != 0;
    return true;
}

// The selected fort row's fortress (the script buttons read its machine).
Fort* SelectedFort() {
    const auto* row = dynamic_cast<const FortItem*>(TreeSelection.selectedFort);
    return row ? row->fort : nullptr;
}

FortUnit* SelectedUnit() {
    const auto* row = dynamic_cast<const UnitItem*>(TreeSelection.selectedUnit);
    return row ? row->unit : nullptr;
}

// A script button's label byte (0 none) of the selected fortress's machine.
uint8_t ScriptButtonByte(int32_t slot) {
    const Fort* fort = SelectedFort();
    if (!fort || !fort->scriptMachine || slot < 0 || slot > 3) return 0;
    return fort->scriptMachine->panelStateBytes[slot];
}

// Seconds the armed self destruct has left.
int32_t SelfDestructLeft(const Fort& fort) {
    const int32_t elapsed = int32_t((TreeGameTime() - uint32_t(fort.alarmTimes[0])) / 1000);
    return std::max(0, kSelfDestructSeconds - elapsed);
}

// Why ACTIVATE did nothing, on the game's message lines: the unit's name
// and what it waits for (how far its charge has come), or, when nothing
// feeds it, that it will wait in vain until a generator does.
void SayWhyNotActivated(const FortUnit* unit) {
    if (!unit || !unit->type) return;
    const char* name = UnitTypeName(*unit->type, 0);
    char line[160];
    switch (FireOnCommandReadiness(*unit)) {
        case FireReadiness::kCharging: {
            const float threshold = FireOnCommandThreshold(*unit);
            if (unit->energyLevel < threshold)
                std::snprintf(line, sizeof line, "%s IS CHARGING: %d OF %d", name, SaturateToInt(unit->energyLevel),
                              SaturateToInt(threshold));
            else
                std::snprintf(line, sizeof line, "%s IS RELOADING", name);
            break;
        }
        case FireReadiness::kUnsupplied:
            std::snprintf(line, sizeof line, "%s HAS NO ENERGY SUPPLY: NO GENERATOR TOUCHES IT", name);
            break;
        case FireReadiness::kSwitchedOff: std::snprintf(line, sizeof line, "%s IS SWITCHED OFF", name); break;
        default: return;
    }
    ChatLog::Push(-1, 0, line);
}

// DESTROY confirmed: the fortress's own selected units blow up. Each is
// marked as a unit that blows itself up, and the fortress's next tick
// takes it off the deck, the tree and the copies on the other machines and
// counts it lost, as it does a unit shot down; no rebuild order brings it
// back. A selected unit another fortress owns is only marked.
void DestroySelectedUnits(Fort* fort) {
    if (!fort->units) return;
    for (int32_t i = 0; i < fort->units->count; ++i) {
        FortUnit* unit = static_cast<FortUnit*>(fort->units->data[i]);
        if (!unit || !(unit->selection & (kUnitSelected | kUnitHovered))) continue;
        if (unit->owner && unit->owner != fort) {
            unit->stateFlags |= kUnitStateNeedsRepair;
            continue;
        }
        unit->hitPoints = 0.0f;
        float x = 0.0f, z = 0.0f;
        FortUnitWorldPosition(unit, &x, &z);
        const float tech = unit->type ? unit->type->techLevel : 0.0f;
        const int sound = tech > 6.0f ? 0 : tech > 3.0f ? 1 : 2;
        GameSound().PlaySoundAt(sound, x, fort->topHeight, z, 0);
        GameSound().PlaySoundAt(0, x, fort->topHeight, z, 0);
        unit->RequestBlowUp(0.0f);
    }
}

// The number of fields of the unit type the view has selected for its
// current build category.
int32_t TreeSelectedTypeFieldCount() {
    const PlayerView* view = CurrentPlayerView;
    if (!view || view->currentCategory >= 7) return 0;
    const UnitType* type = UnitTypeAt(int32_t(view->selectedTypes[view->currentCategory]));
    return type ? CountUnitTypeFields(*type, kUnitFieldPageStart) : 0;
}

}  // namespace

const char* CommandButtonLabel(int32_t index) {
    if (index < 0 || index >= kCommandButtonCount) return "";
    if (index == 0 && TreeBuilderRunning) return "RETURN TO BUILDER";
    return kCommandButtons[index].label;
}

int32_t CommandButtonSprite(int32_t index) {
    return index >= 0 && index < kCommandButtonCount ? kCommandButtons[index].sprite : 0;
}

// ---- JewelItem ----

JewelItem::JewelItem(int32_t jewelValue, MenuTreeItem* parentItem)
    : MenuTreeItem(parentItem, nullptr), value(std::clamp(jewelValue, 0, kJewelCount - 1)) {
    type = 16;
    flags = kControlFlags;
    SetName("JEWEL");
    SetLabel(kJewelLabels[value]);
    variant = 1;
    multiSelect = 1;
}

void JewelItem::Update() {
    if (TreeSelection.selectedCount == 0 || TreeSelection.selectionId == -1) {
        flags &= ~uint32_t(kTreeAltLabel);
    } else {
        flags |= kTreeAltLabel;
        if (TreeSelection.mixedSettings == 0 && TreeSelection.selectionId == value)
            flags |= kTreeHighlighted;
        else
            flags &= ~uint32_t(kTreeHighlighted);
    }
    MenuTreeItem::Update();
}

int32_t JewelItem::Draw(int32_t, int32_t) {
    // Nine pictures per state: dim, lit (+9) and under the cursor (+18,
    // instead of lit: past the 27th the table holds only fillers).
    int32_t s = value + kFirstJewelSprite;
    if (flags & kTreeAltLabel) {
        if (IsCurrent(this)) s += kPointedJewelSprites;
        else if (flags & kTreeHighlighted) s += kLitJewelSprites;
    }
    const GuiSprite* sprite = MainSprite(s);
    if (!sprite) return 0;
    rowX = sprite->x, rowY = sprite->y, rowWidth = sprite->width, rowHeight = sprite->height;
    if (!HudFullRedrawPending() && s == derivedId) return 0;
    DrawControlSprite(*sprite, clip ? *clip : FullScreenClip);
    derivedId = s;
    return 0;
}

int32_t JewelItem::HitTest(int32_t, int32_t, int32_t px, int32_t py, MenuTreeHit* hit) {
    const GuiSprite* sprite = MainSprite(value + kFirstJewelSprite);
    if (!(flags & kTreeAltLabel) || !sprite) return 0;
    const int32_t h = CurrentTreeControlLayout().jewelHitHeight;
    if (px >= sprite->x && px < sprite->x + sprite->width && py >= sprite->y && py < sprite->y + h) {
        hit->item = this;
        hit->part = 0;
    }
    return 0;
}

void JewelItem::OnInput(int32_t part, const uint8_t* event) {
    if (part != 0 || !event || ReadTreeEvent(event).code != kTreeEventPress) return;
    PlayKey(kClickSound);
    if (MenuTreeItem* forts = MenuTreeRoots[kFortsRoot])
        for (MenuTreeItem* child = forts->firstChild; child; child = child->next) child->PassValueDown(value);
    RefreshTreeSelection(true);
}

// ---- CommandButtonItem ----

CommandButtonItem::CommandButtonItem(int32_t buttonIndex, MenuTreeItem* parentItem)
    : MenuTreeItem(parentItem, nullptr), index(std::clamp(buttonIndex, 0, kCommandButtonCount - 1)) {
    type = 17;
    flags = kControlFlags;
    SetName("BUILD_SELECT");
    SetLabel(CommandButtonLabel(index));
    multiSelect = 1;
    variant = 1;
}

void CommandButtonItem::SetOn(bool on, const char* onLabel, const char* offLabel) {
    if (((flags & kTreeHighlighted) != 0) == on) return;
    if (on)
        flags |= kTreeHighlighted;
    else
        flags &= ~uint32_t(kTreeHighlighted);
    if (onLabel) {
        SetLabel(on ? onLabel : offLabel);
        labelChanged = 1;
    }
}

void CommandButtonItem::Update() {
    labelChanged = 0;
    const PlayerView* view = CurrentPlayerView;
    const Fort* fort = FollowedFort();
    const uint32_t motions = view ? view->viewMotions : 0;
    const bool locked = view && view->angleMode == kCameraLocked;
    switch (index) {
        case 0: SetOn(CameraCommandMode() != 0, "LEAVE BUILD MODE", "ENTER BUILD MODE"); break;
        case 1: SetOn(fort && fort->buildQueueEnabled, "MAINTAIN FORT", "MANUAL BUILD"); break;
        case 3: case 4: case 5: case 6: SetOn((motions & kCameraMoves[index - 3]) != 0, nullptr, nullptr); break;
        case 7: case 8: SetOn(locked || (motions & kCameraMoves[index - 3]), nullptr, nullptr); break;
        case 9: SetOn(locked, nullptr, nullptr); break;
        case 10: SetOn(view && view->attackCameraEnabled, "ATTACK CAMERA ON", "ATTACK CAMERA OFF"); break;
        case 11: SetOn(view && view->autoBuildCamera, "AUTO BUILD CAMERA ON", "AUTO BUILD CAMERA OFF"); break;
        case 12: SetOn(view && view->targetLevel == 0, nullptr, nullptr); break;
        case 13: SetOn(view && view->targetLevel != 0, nullptr, nullptr); break;
        case 18: UpdateNavigation(); break;
        case 19: SetOn(FiringArcDisplay != 0, nullptr, nullptr); break;
        default: break;
    }
    MenuTreeItem::Update();
}

namespace {
// The half-frame stamp and the tenth of a kilometre last shown.
int32_t g_navHalfFrame = -1;
int32_t g_navShownTenths = -1;
}  // namespace

void CommandButtonItem::UpdateNavigation() {
    NavPointSlots& nav = TheNavPoints;
    const Fort* fort = FollowedFort();
    if (nav.current < 0 || nav.current >= kNavPointSlotCount || !fort) return;
    const WorldObject* point = nav.slots[nav.current];
    if (!point) return;
    const float dx = point->position[0] - fort->x;
    const float dz = point->position[2] - fort->z;
    const float distance = std::sqrt(dx * dx + dz * dz) * kKmPerUnit;
    NavDistanceKm = distance;
    const int32_t half = (TreeFrameCounter() + 1) / 2;
    if (half != g_navHalfFrame) {
        g_navHalfFrame = half;
        const int32_t tenths = int32_t(int16_t(int32_t(distance * 10.0f)));
        if (tenths != g_navShownTenths) {
            if (TheGameScreenGui) TheGameScreenGui->RefreshIfShowing(kGoalsPageNavigation);
            g_navShownTenths = tenths;
        }
    }
    if (!nav.visited[nav.current] && distance < kNavArrivalKm) {
        nav.visited[nav.current] = 1;
        nav.current = nav.NextNavPoint(1);
        PlayDefault(199);
        if (TheGameScreenGui) {
            // The navigation page for a while, then the page shown before.
            TheGameScreenGui->RequestGoalsPage(TheGameScreenGui->goalsPageShown, TreeGameTime() + kNavSwitchMs);
            TheGameScreenGui->goalsPageShown = kGoalsPageNavigation;
            TheGameScreenGui->RefreshInfoPanel();
        }
    }
}

int32_t CommandButtonItem::Draw(int32_t, int32_t) {
    const int32_t base = CommandButtonSprite(index);
    const GuiSprite* baseSprite = MainSprite(base);
    if (!baseSprite) return 0;
    rowX = baseSprite->x, rowY = baseSprite->y, rowWidth = baseSprite->width, rowHeight = baseSprite->height;
    const bool current = IsCurrent(this);
    const bool builderOrReset = TreeBuilderRunning || PendingReset();
    const TreeControlLayout& layout = CurrentTreeControlLayout();
    int32_t s = base;
    int32_t key = 0;
    const char* text = nullptr;
    TextPoint textAt{};
    switch (index) {
        case 0:
            if (builderOrReset) {
                s = kReturnSprite + (current ? kPointedSprite : 0);
                break;
            }
            [[fallthrough]];
        case 1: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 13: case 19:
            s = base + ((flags & kTreeHighlighted) ? kOnSprite : 0) + (current ? kPointedSprite : 0);
            break;
        case 15: case 16:
            s = base + (current && !PendingReset() ? kPointedSprite : 0);
            break;
        case 17: {
            s = base + (current ? kPointedSprite : 0);
            const int32_t page = TheGameScreenGui ? TheGameScreenGui->goalsPageShown : 0;
            key = page * 256 + s;
            const GuiLayout* gui = CurrentGuiLayout;
            text = page == 0 ? (gui ? gui->navLabel : "NAV PT") : page == 1 ? (gui ? gui->messageLabel : "MESSAGE")
                                                                           : (gui ? gui->goalsLabel : "GOALS");
            textAt = {baseSprite->x, layout.pageTextY + baseSprite->y};
            break;
        }
        case 18: {
            const NavPointSlots& nav = TheNavPoints;
            if (nav.current < 0 || nav.current >= kNavPointSlotCount) return 0;
            s = base + (current ? kPointedSprite : 0);
            key = (nav.visited[nav.current] + 2 * nav.current) * 256 + s;
            static const char* const kLetters[kNavPointSlotCount] = {"A", "B", "C", "D", "E", "F", "G", "H"};
            text = kLetters[nav.current];
            textAt = {layout.navTextX + baseSprite->x, layout.navTextY + baseSprite->y};
            break;
        }
        case 20:
            s = base + (current ? kPointedSprite : 0);
            if (CameraCommandMode() == 0) {
                key = (TreeFilter + 32) * 256 + s;
                text = kTreeFilterNames[std::clamp(TreeFilter, 0, 4)];
            } else {
                key = (BuildListFilter + 16) * 256 + s;
                text = kBuildListFilterNames[std::clamp(BuildListFilter, 0, 2)];
            }
            textAt = {baseSprite->x, baseSprite->y + layout.textOffset};
            break;
        default:  // 2, 14
            s = base + (current ? kPointedSprite : 0);
            break;
    }
    if (key == 0) key = s;
    const ClipRect& c = clip ? *clip : FullScreenClip;
    if (HudFullRedrawPending() || key != derivedId) {
        if (const GuiSprite* sprite = MainSprite(s)) DrawControlSprite(*sprite, c);
        if (text) {
            if (index == 18)
                DrawCentredTextAt(TreeControlFont(), GuiColours[7], textAt.x, textAt.y, text, c);
            else
                DrawLabelInBevel(GuiColours[7], textAt.x, textAt.y, MainSprite(s) ? MainSprite(s)->width : 0, text, c);
        }
        derivedId = key;
    }
    if (index >= 3 && index <= 8 && CurrentPlayerView) {
        PlayerView& view = *CurrentPlayerView;
        const uint32_t move = kCameraMoves[index - 3];
        if (view.viewButtons == move) {
            const bool down = IsGameKeyDown(1, 1) != 0;
            if (!down) {
                view.viewButtons = 0;
                HeldCameraMove = 0;
            } else if (current) {
                HeldCameraMove = move;
            } else {
                HeldCameraMove = 0;
            }
        }
    }
    return 0;
}

int32_t CommandButtonItem::HitTest(int32_t, int32_t, int32_t px, int32_t py, MenuTreeHit* hit) {
    if (index == 18 && TheNavPoints.current < 0) return 0;
    const GuiSprite* sprite = MainSprite(CommandButtonSprite(index));
    if (sprite && OnSpritePixel(*sprite, sprite->x, sprite->y, px, py)) {
        hit->item = this;
        hit->part = 0;
    }
    return 0;
}

void CommandButtonItem::OnInput(int32_t part, const uint8_t* event) {
    if (part != 0 || !event || ReadTreeEvent(event).code != kTreeEventPress) return;
    PlayKey(kClickSound);
    SampledViewKeys.interfaceTookClick = 1;
    PlayerView* view = CurrentPlayerView;
    Fort* fort = view ? view->followed : nullptr;
    switch (index) {
        case 0:
            if (PendingReset()) {
                if (MissionMachine) MissionMachine->stateByte = 1;
            } else if (TreeBuilderRunning) {
                if (fort && TheFortBuilder) TheFortBuilder->returnRequest = 1;
            } else if (view && view->viewMode == 0) {
                if (view->storedViewMode <= 4) view->viewMode = view->storedViewMode;
                view->storedViewSizeMode = 0;
                view->ApplyAutoBuildCamera();
                if (fort) fort->buildView = 1;
                PlayDefault(173);
            } else if (view) {
                view->storedViewMode = view->viewMode;
                TheViewSizeState.requestedMode = int32_t(view->storedViewSizeMode);
                view->viewMode = 0;
                view->ApplyAutoBuildCamera();
                if (fort) fort->buildView = 0;
                PlayDefault(216);
            }
            break;
        case 1:
            if (fort) {
                if (fort->buildQueueEnabled) {
                    fort->buildQueueEnabled = 0;
                    fort->chosenBuildOrder = -1;
                } else {
                    fort->buildQueueEnabled = 1;
                    ChooseNextBuildOrder(fort);
                }
            }
            PlayKey(kClickSound);
            break;
        case 2: UpdateRepairAlarm(fort); break;
        case 3: case 4: case 5: case 6: case 7: case 8:
            if (view) view->viewButtons = kCameraMoves[index - 3];
            HeldCameraMove = kCameraMoves[index - 3];
            break;
        case 9:
            if (view) {
                view->angleMode = view->angleMode == kCameraLocked ? 0 : kCameraLocked;
                if (view->angleMode == kCameraLocked) PlayDefault(175);
            }
            break;
        case 10:
            if (view) {
                view->ToggleAttackCamera();
                PlayDefault(view->attackCameraEnabled ? 168 : 167);
            }
            break;
        case 11:
            if (view) {
                view->autoBuildCamera = view->autoBuildCamera ? 0 : 1;
                PlayDefault(view->autoBuildCamera ? 172 : 171);
                if (view->viewMode != 0) {
                    if (view->autoBuildCamera)
                        view->cameraMode = 2;
                    else if (view->cameraMode == 2)
                        view->cameraMode = 1;
                }
            }
            break;
        case 12:
            if (view && view->targetLevel != 0) {
                view->ToggleTargetLevel();
                PlayDefault(184);
            }
            break;
        case 13:
            if (view && view->targetLevel == 0) {
                view->ToggleTargetLevel();
                PlayDefault(191);
            }
            break;
        case 14:
            if (TheChatInput) TheChatInput->typing = 0;
            PlayKey(kClickSound);
            OpenGridDevicePage(kGridDeviceOptionsPage);
            break;
        case 15:
            if (!PendingReset()) {
                if (TheChatInput) TheChatInput->typing = 0;
                PlayKey(77);
                if (TheMissionMapScreen) TheMissionMapScreen->Open();
                // As with the M key: the click that opened the map is not
                // also a click on the map.
                ResetFastMouseButtonState();
            }
            break;
        case 16:
            if (!PendingReset()) TheViewSizeState.requestedMode = TheViewSizeState.currentMode == 0 ? 1 : 0;
            break;
        case 17:
            if (TheGameScreenGui) {
                const int32_t before = TheGameScreenGui->goalsPageShown;
                int32_t page = (before + 1) % 3;
                if (page == kGoalsPageNavigation && TheNavPoints.current < 0) page = kGoalsPageMessage;
                TheGameScreenGui->goalsPageShown = page;
                TheGameScreenGui->goalsPageRequested = page;
                if (page != before) TheGameScreenGui->RefreshInfoPanel();
            }
            break;
        case 18:
            if (TheNavPoints.current >= 0) {
                TheNavPoints.current = TheNavPoints.NextNavPoint(1);
                PlayDefault(200 + TheNavPoints.current);
            }
            break;
        case 19:
            FiringArcDisplay = FiringArcDisplay ? 0 : 1;
            PlayKey(kClickSound);
            break;
        case 20:
            if (CameraCommandMode() == 0)
                TreeFilter = (TreeFilter + 1) % 5;
            else
                BuildListFilter = (BuildListFilter + 1) % 3;
            break;
        default: break;
    }
}

// ---- InfoButtonItem ----

namespace {
struct InfoButtonRow {
    uint32_t maskBit;
    int32_t column, row;
    int32_t sprite;
};
constexpr InfoButtonRow kInfoButtons[10] = {
    {0x1, 1, 4, kNarrowInfoSprite},  {0x2, 1, 4, kNarrowInfoSprite},  {0x4, 1, 3, kNarrowInfoSprite},
    {0x8, 0, 4, kWideInfoSprite},    {0x10, 0, 4, kWideInfoSprite},   {0x20, 0, 0, kWideInfoSprite},
    {0x40, 0, 1, kWideInfoSprite},   {0x80, 0, 2, kWideInfoSprite},   {0x100, 0, 3, kWideInfoSprite},
    {0x200, 0, 4, kWideInfoSprite},
};
// The button that fires the selected unit on command.
constexpr int32_t kActivateButton = 2;
}  // namespace

InfoButtonItem::InfoButtonItem(int32_t buttonIndex, MenuTreeItem* parentItem, int32_t fixed)
    : MenuTreeItem(parentItem, nullptr), index(std::clamp(buttonIndex, 0, 9)), fixedPosition(fixed && buttonIndex == 0) {
    type = 18;
    flags = kTreeDerived2;
    SetName("INFO BUTTON");
    variant = 1;
    multiSelect = 1;
}

void InfoButtonItem::Update() {
    flags &= ~uint32_t(kTreeEnabled | kTreeAltLabel);
    const uint32_t mask = TreeSelection.commandMask;
    const uint32_t bit = kInfoButtons[index].maskBit;
    if (index == kActivateButton) {
        if (mask & bit) {
            flags |= kTreeEnabled;
            const FortUnit* unit = SelectedUnit();
            if (unit && ReadyToFireOnCommand(*unit)) flags |= kTreeAltLabel;
        }
    } else if (index == 3) {
        const Fort* fort = FollowedFort();
        if ((mask & bit) && fort && !(fort->effectiveFlags & kFortDying)) {
            const bool armed = (fort->kindFlags & kFortKindSelfDestruct) != 0;
            if (!armed || SelfDestructLeft(*fort) >= kSelfDestructGreyed) flags |= kTreeEnabled | kTreeAltLabel;
        }
    } else if (mask & bit) {
        flags |= kTreeEnabled | kTreeAltLabel;
    }
    MenuTreeItem::Update();
}

const char* InfoButtonItem::CurrentLabel() {
    switch (index) {
        case 0:
            if (!MoreFieldsPage.active) return "STATS";
            return MoreFieldsPage.lastPage ? "RETURN" : "MORE";
        case 1: return "DESTROY";
        case kActivateButton: {
            // DEACTIVATE only while a shot it was told to fire still runs.
            const FortUnit* unit = SelectedUnit();
            const bool running = unit && (unit->stateFlags & kUnitStateBuilt) && FireOnCommandRunning(*unit);
            return running ? "DEACTIVATE" : "ACTIVATE";
        }
        case 3: {
            const Fort* fort = FollowedFort();
            return fort && (fort->kindFlags & kFortKindSelfDestruct) ? "CANCEL DESTRUCT" : "SELF DESTRUCT";
        }
        case 4: return "SEND MESSAGE";
        case 9: return "CANCEL";
        default: {
            const uint8_t number = ScriptButtonByte(index - 5);
            const Fort* fort = SelectedFort();
            // The byte names one of the script's four labels; any other
            // number shows none.
            if (number == 0 || number > 3 || !fort || !fort->scriptMachine) return "NULL";
            return fort->scriptMachine->buttonLabels[number];
        }
    }
}

namespace {
TreePoint InfoButtonPlace(const InfoButtonItem& button) {
    const TreeControlLayout& layout = CurrentTreeControlLayout();
    if (button.fixedPosition) return {layout.fixedX, layout.fixedY};
    const InfoButtonRow& row = kInfoButtons[button.index];
    const GuiControlLayout& grid = CurrentInfoButtonGrid();
    return {grid.infoGridX[row.column], grid.infoGridY[row.row]};
}

// What the button covers from its place: closed, its face; open, its two
// halves (YES in a half as wide as the face's picture before it, NO in
// the same-sized one right of it, past a pixel's gap). The halves of the
// lower buttons share one cell; those of SELF DESTRUCT are whole cells
// and reach into the next column.
struct InfoButtonExtent {
    int32_t width, height, halfWidth;
};
InfoButtonExtent ExtentOf(const InfoButtonItem& button) {
    const GuiSprite* sprite = MainSprite(kInfoButtons[button.index].sprite);
    const GuiControlLayout& grid = CurrentInfoButtonGrid();
    InfoButtonExtent e{};
    e.width = sprite && sprite->width > 0 ? sprite->width : grid.infoButtonWidth;
    e.height = sprite && sprite->height > 0 ? sprite->height : grid.infoButtonHeight;
    const GuiSprite* half = MainSprite(kInfoButtons[button.index].sprite - kOpenHalvesBack);
    e.halfWidth = half && half->width > 0 ? half->width : e.width / 2;
    if (button.open) e.width = std::max(e.width, 2 * e.halfWidth + 1);
    return e;
}

// A button not drawn yet, or painted over since.
constexpr int32_t kNothingDrawn = -1;
}  // namespace

void EraseVanishedInfoButtons(MenuTreeItem* root) {
    if (!root) return;
    bool erased = false;
    for (MenuTreeItem* child = root->firstChild; child; child = child->next) {
        auto* button = dynamic_cast<InfoButtonItem*>(child);
        if (!button || (button->flags & kTreeEnabled) || button->derivedId == kNothingDrawn) continue;
        // A full redraw has painted the whole panel already.
        if (!HudFullRedrawPending()) {
            const TreePoint at = InfoButtonPlace(*button);
            const InfoButtonExtent e = ExtentOf(*button);
            RestoreTreePanelUnder(at.x, at.y, e.width, e.height);
        }
        button->derivedId = kNothingDrawn;
        button->drawnLabel[0] = '\0';
        erased = true;
    }
    if (!erased) return;
    for (MenuTreeItem* child = root->firstChild; child; child = child->next)
        if (auto* button = dynamic_cast<InfoButtonItem*>(child); button && (button->flags & kTreeEnabled))
            button->derivedId = kNothingDrawn;
}

int32_t InfoButtonItem::Draw(int32_t, int32_t y) {
    const TreePoint at = InfoButtonPlace(*this);
    const GuiControlLayout& grid = CurrentInfoButtonGrid();
    rowX = int16_t(at.x), rowY = int16_t(at.y);
    rowWidth = int16_t(grid.infoButtonWidth), rowHeight = int16_t(grid.infoButtonHeight);
    if (!(flags & kTreeEnabled)) return y;
    const int32_t base = kInfoButtons[index].sprite;
    const bool current = IsCurrent(this);
    const bool rightHalf = current && CurrentTreeHit.part == 1;
    int32_t left = base, right = base;
    if (!open) {
        left = base + (current ? kPointedSprite : 0) + ((flags & kTreeHighlighted) ? kOnSprite : 0);
    } else {
        left = base - kOpenHalvesBack + (current && !rightHalf ? kPointedSprite : 0);
        right = base - kOpenHalvesBack + (rightHalf ? kPointedSprite : 0);
    }
    const uint8_t colour = (flags & kTreeAltLabel) ? GuiColours[7] : GuiColours[33];
    const char* text = CurrentLabel();
    const int32_t state = open ? 1 : (text[0] & 0x7F);
    const int32_t key = ((state * 256 + right) * 256 + left) * 256 + colour;
    const bool forced = TheGameScreenGui && (TheGameScreenGui->panelMask & 0x400);
    const bool sameLabel = std::strncmp(drawnLabel, text, sizeof drawnLabel) == 0;
    if (!HudFullRedrawPending() && !forced && key == derivedId && sameLabel) return 0;
    derivedId = key;
    std::strncpy(drawnLabel, text, sizeof drawnLabel - 1);
    drawnLabel[sizeof drawnLabel - 1] = '\0';
    const TreeControlLayout& layout = CurrentTreeControlLayout();
    const ClipRect& c = clip ? *clip : FullScreenClip;
    const GuiSprite* leftSprite = MainSprite(left);
    if (!leftSprite) return 0;
    if (!open) {
        if (TheGameScreenGui) TheGameScreenGui->DrawSpriteAtAndAdd(at.x, at.y, *leftSprite, c, 0, 1, 1);
        DrawLabelInBevel(colour, at.x, at.y + layout.textOffset, leftSprite->width, text, c);
        return 0;
    }
    const GuiSprite* rightSprite = MainSprite(right);
    const int32_t rightX = at.x + leftSprite->width + 1;
    if (TheGameScreenGui) {
        TheGameScreenGui->DrawSpriteAtAndAdd(at.x, at.y, *leftSprite, c, 0, 1, 1);
        if (rightSprite) TheGameScreenGui->DrawSpriteAtAndAdd(rightX, at.y, *rightSprite, c, 0, 1, 1);
    }
    DrawLabelInBevel(colour, at.x, at.y + layout.textOffset, leftSprite->width, "YES", c);
    if (rightSprite) DrawLabelInBevel(colour, rightX, at.y + layout.textOffset, rightSprite->width, "NO", c);
    return 0;
}

int32_t InfoButtonItem::HitTest(int32_t, int32_t, int32_t px, int32_t py, MenuTreeHit* hit) {
    const TreePoint at = InfoButtonPlace(*this);
    if (!fixedPosition) rowX = int16_t(at.x), rowY = int16_t(at.y);
    if (!(flags & kTreeEnabled)) return 0;
    // Open, the button is its two halves as drawn (the gap between them
    // counts as NO).
    const InfoButtonExtent e = ExtentOf(*this);
    if (px >= at.x && px < at.x + e.width && py >= at.y && py < at.y + e.height) {
        hit->item = this;
        hit->part = open && px >= at.x + e.halfWidth ? 1 : 0;
    }
    return 0;
}

void InfoButtonItem::Close() {
    // The halves drawn open reach past the closed button (SELF DESTRUCT's
    // NO fills the next cell): the panel is painted anew under them.
    if (open) RequestHudFullRedraw();
    open = 0;
    MenuTreeItem::Close();
    for (MenuTreeItem* child = firstChild; child; child = child->next) child->Close();
}

void InfoButtonItem::OnInput(int32_t part, const uint8_t* event) {
    if (!event || ReadTreeEvent(event).code != kTreeEventPress) return;
    if (part == 0 && index == kActivateButton) {
        // Fired, the click is accepted; a unit not ready refuses it and
        // the message lines say what it waits for.
        FortUnit* unit = SelectedUnit();
        if ((flags & kTreeAltLabel) && unit && FireUnitIfReady(*unit)) {
            PlayKey(kClickSound);
            flags &= ~uint32_t(kTreeAltLabel);
        } else {
            PlayKey(kRefusedClickSound);
            SayWhyNotActivated(unit);
        }
        return;
    }
    PlayKey(kClickSound);
    if (part == 1) {
        if ((index == 1 || index == 3) && open) {
            RequestHudFullRedraw();
            open = 0;
        }
        if (index == 4) TreeStatsFlag = 1;
        return;
    }
    if (part != 0) return;
    Fort* fort = FollowedFort();
    switch (index) {
        case 0: {
            // The pages are the information panel's: as many fields as it
            // shows rows.
            const int32_t perPage = std::max(1, CurrentGuiLayout ? CurrentGuiLayout->hud.infoLinesPerPage : 1);
            const int32_t n = TreeSelectedTypeFieldCount();
            MoreFieldsState& page = MoreFieldsPage;
            if (!page.active) {
                page.active = 1;
                page.page = 0;
                page.lastPage = n <= perPage ? 1 : 0;
            } else if (n <= (page.page + 1) * perPage) {
                page.active = 0;
            } else {
                ++page.page;
                page.lastPage = n <= (page.page + 1) * perPage ? 1 : 0;
            }
            break;
        }
        case 1:
            if (!open) {
                open = 1;
                break;
            }
            if (fort) DestroySelectedUnits(fort);
            Close();
            break;
        case 3:
            if (!fort) break;
            if (!open) {
                open = 1;
            } else if (!(fort->kindFlags & kFortKindSelfDestruct)) {
                fort->kindFlags |= kFortKindSelfDestruct;
                GameSound().PlaySoundAt(212, fort->x, TheFortTuning().GroundLevel(), fort->z, 0);
                fort->alarmTimes[0] = fort->alarmTimes[1] = int32_t(TreeGameTime());
                Close();
            } else {
                fort->kindFlags &= ~uint32_t(kFortKindSelfDestruct);
                Close();
            }
            break;
        case 4:
            TreeStatsFlag = 1;
            RefreshTreeSelection(false);
            break;
        case 9:
            TreeStatsFlag = 0;
            RefreshTreeSelection(false);
            break;
        default: {
            Fort* selected = SelectedFort();
            if (selected && selected->scriptMachine)
                selected->scriptMachine->panelStateBytes[4] = ScriptButtonByte(index - 5);
            TreeStatsFlag = 0;
            RefreshTreeSelection(false);
            break;
        }
    }
}

}  // namespace velmora
