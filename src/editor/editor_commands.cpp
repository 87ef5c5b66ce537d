/*
 * Turns keys and clicks into changes of the editor's state and of the selected world objects.
 * EditorCommand sets the order: the space latch, then the screen panels, then the current mode's
 * action, then one set of command keys. A panel under the pointer sets menuConsumedInput, which
 * holds back the mode's action, and an open prompt or list holds back the keys. Placement keys and
 * selection keys have their own entry points and work on the same TheEditorState and object flags.
 */
#include "editor/editor_commands.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "editor/editor_dialogs.h"
#include "editor/editor_entry.h"
#include "editor/editor_input.h"
#include "editor/editor_names.h"
#include "editor/editor_selection.h"
#include "editor/world_editor_state.h"
#include "gameui/cursor/game_cursor.h"
#include "gameui/view_size_state.h"
#include "render/framework/scene_values.h"
#include "world/world_loading.h"
#include "world/world_model.h"

namespace velmora {

namespace {

// The modes of F1..F8.
constexpr int32_t kFunctionKeyModes[8] = {kModeDrawing, kModeSelect,   kModeMoveXZ,  kModeMoveY,
                                          kModeRotateY, kModeScaleXYZ, kModeScaleXZ, kModeScaleY};

// Walks the editable layers once, with the cursor carrying the position between calls. The result
// is a list of borrowed pointers for immediate use; gather it again rather than keep it.
std::vector<WorldObject*> EditableObjects() {
    std::vector<WorldObject*> out;
    int cursor = 0;
    for (WorldObject* o = FirstWorldObject(kEditableLayers, &cursor); o;
         o = NextWorldObject(kEditableLayers, &cursor, o))
        out.push_back(o);
    return out;
}

// Any nonzero value counts as on and becomes 0.
void Toggle(int32_t& value) { value = value ? 0 : 1; }
// Steps through 0 to count - 1 and wraps: with a count of 3, 2 goes back to 0.
void Cycle(int32_t& value, int32_t count) { value = (value + 1) % count; }

// Doubles one axis's divisor, or halves it with Shift, by writing a request and leaving the
// divisor in use alone. A divisor of 4 asks for 8, or for 2 with Shift; 8 is not raised and 1 is
// not lowered. Because the request is worked out from the current divisor, repeated presses before
// it changes ask for the same value.
void DivisorKey(int axis) {
    if (!TheRenderTarget.separate) return;
    const int32_t current = TheRenderTarget.divisor[axis];
    if (ShiftDown()) {
        if (current > 1) TheRenderTarget.requested[axis] = current / 2;
    } else if (current < 8) {
        TheRenderTarget.requested[axis] = current * 2;
    }
}

// The plain command keys; true when one acted.
bool PlainCommands() {
    EditorState& e = TheEditorState;
    bool acted = false;
    // Records the press itself, not its effect: a key whose command then finds nothing to do still
    // counts as acted.
    auto pressed = [&acted](uint32_t key) {
        const bool p = EdPressed(key);
        acted = acted || p;
        return p;
    };
    if (pressed('P')) LeaveWorldEditor();
    if (pressed(kVkTab)) {
        if (ShiftDown()) Cycle(e.linkVisibility, 3);
        else Toggle(e.placementHeight);
    }
    if (pressed('K')) Cycle(e.groundDisplay, 3);
    if (pressed('J')) Cycle(e.objectDisplay, 4);
    // The mode already in use is skipped, because switching to it would still cancel the drag and
    // clear the marks. The key codes are taken as consecutive from F1.
    for (int k = 0; k < 8; ++k)
        if (pressed(kVkF1 + uint32_t(k)) && e.mode != kFunctionKeyModes[k]) SwitchEditorMode(kFunctionKeyModes[k]);
    if (pressed('M')) Toggle(e.furnitureHidden);
    if (pressed('L')) Toggle(e.linksHidden);
    if (pressed(kVkGrave)) {
        if (ShiftDown()) Toggle(e.pivotInPlace);
        else Toggle(e.axesHidden);
    }
    if (pressed('Q')) OpenEditorPrompt(kPromptLabel);
    if (pressed('A')) Toggle(e.angleSnapOn);
    if (pressed(kVkSemicolon)) DivisorKey(0);
    if (pressed(kVkApostrophe)) DivisorKey(1);
    ViewSizeState& v = TheViewSizeState;
    // Minus raises the size step up to 8, or from another mode first returns to mode 0 at step 0.
    // Equals goes the other way: from step 0 it would reach -1, so it asks for mode 1 with step 0
    // instead.
    if (pressed(kVkMinus)) {
        if (v.currentMode == 0) {
            v.requestedStep = std::min(v.sizeStep + 1, 8);
        } else {
            v.requestedStep = 0;
            v.requestedMode = 0;
        }
    }
    if (pressed(kVkEquals) && v.currentMode == 0) {
        v.requestedStep = v.sizeStep - 1;
        if (v.requestedStep < 0) {
            v.requestedStep = 0;
            v.requestedMode = 1;
        }
    }
    if (pressed('S')) Toggle(e.gridSnapOn);
    if (pressed('Z')) OpenEditorPrompt(kPromptGridSnapZ);
    if (pressed('X')) OpenEditorPrompt(kPromptGridSnapX);
    if (pressed('U')) e.offset[0] = e.offset[1] = 40.0f;
    if (pressed('I')) OpenEditorPrompt(kPromptOffsetX);
    if (pressed('O')) OpenEditorPrompt(kPromptOffsetZ);
    return acted;
}

// The same letters mean other things here than in PlainCommands, so a key must be added to the
// right set. Where a hovered object is needed, the key is tested first and so counts as acted even
// with nothing under the pointer.
bool CtrlCommands() {
    EditorState& e = TheEditorState;
    bool acted = false;
    auto pressed = [&acted](uint32_t key) {
        const bool p = EdPressed(key);
        acted = acted || p;
        return p;
    };
    if (pressed('M')) Toggle(e.cursorHidden);
    // Objects are only marked here, not removed, so the pointers in the list stay usable during
    // the loop.
    if (pressed(kVkDelete))
        for (WorldObject* o : EditableObjects())
            if (o->flags & kObjectSelected) o->deleteMark = 1;
    if (pressed('C')) DuplicateSelection();
    if (pressed('S')) OpenEditorPrompt(kPromptSaveLayer);
    if (pressed('L')) OpenEditorPrompt(kPromptLoadLayer);
    if (pressed('W')) OpenEditorPrompt(kPromptWorldDirectory);
    if (pressed('A')) OpenEditorPrompt(kPromptAngleSnap);
    if (pressed('Q') && e.hover) SetParentOfSelection(e.hover);
    if (pressed('X')) SetParentOfSelection(nullptr);
    const struct {
        uint32_t key;
        int32_t kind;
    } copies[5] = {{'R', kCopyColour}, {'T', kCopyModel}, {'Y', kCopyHeight}, {'F', kCopyScale}, {'G', kCopyRotation}};
    // The hovered object is the source and the selection receives the attribute.
    for (const auto& c : copies)
        if (pressed(c.key) && e.hover) CopyAttributeToSelection(e.hover, c.kind);
    return acted;
}

// Holding space lends the select mode and releasing it gives back the saved one. The latch makes
// the switch happen once per hold and keeps the saved mode from being overwritten. If space is
// held in the move-y mode and a function key picks another mode meanwhile, release still returns
// to move-y.
void SpaceLatch() {
    EditorState& e = TheEditorState;
    if (EdDown(kVkSpace) && !e.spaceLatch && e.mode != kModeSelect) {
        e.spaceSavedMode = e.mode;
        SwitchEditorMode(kModeSelect);
        e.spaceLatch = 1;
    } else if (e.spaceLatch && !EdDown(kVkSpace)) {
        if (e.spaceSavedMode != e.mode) SwitchEditorMode(e.spaceSavedMode);
        e.spaceLatch = 0;
    }
}

// Every mode other than drawing and select is handled as a transform.
void ModeAction() {
    const int32_t mode = TheEditorState.mode;
    if (mode == kModeDrawing) DrawingModeFrame();
    else if (mode == kModeSelect) SelectModeFrame();
    else TransformModeFrame();
}

}  // namespace

// Drops whatever the old mode had in progress: the drag, its rectangle, the current object and the
// marks. The drag is cancelled while the old mode is still set. The selection survives the switch
// except on entering the drawing mode, so objects can be selected in one mode and transformed in
// another.
void SwitchEditorMode(int32_t mode) {
    EditorState& e = TheEditorState;
    CancelEditorDrag();
    e.mode = mode;
    e.dragRectActive = 0;
    ClearCurrentObject();
    e.dragArmed = 0;
    ClearObjectBits(kObjectMarked, kAllLayers);
    if (mode == kModeDrawing) ClearObjectBits(kObjectSelected, kAllLayers);
}

void EditorCommand() {
    EditorState& e = TheEditorState;
    SpaceLatch();
    // Cleared on each call, since the panels only ever set it; a value left over would keep the
    // mode's action blocked.
    e.menuConsumedInput = 0;
    // While a selection rectangle is being dragged the panels are passed over, so the pointer can
    // cross them without ending up in a menu.
    if (!e.dragRectActive && !e.furnitureHidden) {
        ModeBarClick();
        LayerPanelClick();
    }
    // Keeps a click on a panel from also acting on the world behind it.
    if (!e.menuConsumedInput) ModeAction();
    // A dialog opened by a click takes the keys from the next frame on.
    if (TheEditorState.prompt.active || TheEditorState.list.open) return;
    const bool acted = CtrlDown() ? CtrlCommands() : PlainCommands();
    // A layer file's message stays until the next command.
    if (acted && !e.prompt.active) e.status[0] = 0;
}

// Chooses what the nine letter keys adjust (offset, rotation or scale) and applies them. The
// choosing keys act once per press, while the adjusting keys act on every call for as long as they
// are held. With Ctrl or Shift down nothing happens, which leaves those combinations to other
// commands.
void EditPlacementKeys() {
    EditorState& e = TheEditorState;
    if (CtrlDown() || ShiftDown()) return;
    if (EdPressed('E')) e.placementSubMode = 0;
    if (EdPressed('D')) e.placementSubMode = 1;
    if (EdPressed('C')) {
        // The first press only enters the scale sub-mode; further presses there cycle the scale
        // kind.
        if (e.placementSubMode == 2) Cycle(e.scaleKind, 3);
        e.placementSubMode = 2;
    }
    if (EdPressed(kVkSlash)) Cycle(e.placementStep, 3);
    static constexpr float kOffsetSteps[3] = {1.0f, 30.0f, 0.1f};
    // Radians: 3, 22.5 and 1 degrees.
    static constexpr float kAngleSteps[3] = {0.052359883f, 0.3926991f, 0.017453294f};
    static constexpr float kScaleSteps[3] = {0.1f, 0.5f, 0.05f};
    // Keeps the index inside the three-entry step tables whatever the state holds.
    const int step = std::clamp(e.placementStep, 0, 2);
    // Lower, raise and reset keys of x, y and z.
    constexpr uint32_t kLower[3] = {'R', 'F', 'V'}, kRaise[3] = {'Y', 'H', 'N'}, kReset[3] = {'T', 'G', 'B'};
    if (e.placementSubMode == 0 || e.placementSubMode == 1) {
        float* v = e.placementSubMode == 0 ? e.placementOffset : e.currentRotation;
        const float amount = e.placementSubMode == 0 ? kOffsetSteps[step] : kAngleSteps[step];
        for (int k = 0; k < 3; ++k) {
            if (EdDown(kLower[k])) v[k] -= amount;
            if (EdDown(kRaise[k])) v[k] += amount;
            // Only an angle changed in this call is wrapped; offsets have no range to keep.
            if (e.placementSubMode == 1 && (EdDown(kLower[k]) || EdDown(kRaise[k]))) WrapAngle(v[k]);
            // Tested last, so reset wins when it is held together with lower or raise.
            if (EdDown(kReset[k])) v[k] = 0.0f;
        }
        return;
    }
    const float amount = kScaleSteps[step];
    float* s = e.currentScale;
    // Scale stops at 0 and never turns negative: 0.3 lowered by 0.5 gives 0. Raising has no upper
    // limit.
    auto lower = [amount](float& v) { v = std::max(0.0f, v - amount); };
    auto raise = [amount](float& v) { v += amount; };
    // A key of any axis moves all three by the same amount, not in proportion: 1, 2, 1 raised by
    // 0.1 becomes 1.1, 2.1, 1.1.
    if (e.scaleKind == 0) {
        const bool down = EdDown('R') || EdDown('F') || EdDown('V');
        const bool up = EdDown('Y') || EdDown('H') || EdDown('N');
        const bool reset = EdDown('T') || EdDown('G') || EdDown('B');
        for (int k = 0; k < 3; ++k) {
            if (down) lower(s[k]);
            if (up) raise(s[k]);
            if (reset) s[k] = 1.0f;
        }
    } else if (e.scaleKind == 1) {
        // Here x and z are tied together and answer to the keys of either, while y keeps its own.
        for (int k : {0, 2}) {
            if (EdDown('R') || EdDown('V')) lower(s[k]);
            if (EdDown('Y') || EdDown('N')) raise(s[k]);
            if (EdDown('T') || EdDown('B')) s[k] = 1.0f;
        }
        if (EdDown('F')) lower(s[1]);
        if (EdDown('H')) raise(s[1]);
        if (EdDown('G')) s[1] = 1.0f;
    } else {
        for (int k = 0; k < 3; ++k) {
            if (EdDown(kLower[k])) lower(s[k]);
            if (EdDown(kRaise[k])) raise(s[k]);
            if (EdDown(kReset[k])) s[k] = 1.0f;
        }
    }
}

// Changes flags and placement of objects in the editable layers only; objects elsewhere keep their
// selection and group bits. The list is gathered once, and several keys pressed together act on it
// in the order below.
void EditorSelectionKeys() {
    const bool ctrl = CtrlDown();
    const std::vector<WorldObject*> objects = EditableObjects();
    for (int d = 0; d < 10; ++d) {
        if (!EdPressed('0' + uint32_t(d))) continue;
        for (WorldObject* o : objects) {
            // Ctrl with a digit stores the selection as that group, replacing its old members; the
            // digit alone makes the group the selection. Clearing the bit first is what drops
            // objects that no longer belong.
            if (ctrl) {
                o->flags &= ~GroupBit(d);
                if (o->flags & kObjectSelected) o->flags |= GroupBit(d);
            } else {
                o->flags &= ~(kObjectSelected | kObjectMarked);
                if (o->flags & GroupBit(d)) o->flags |= kObjectSelected;
            }
        }
    }
    if (ctrl && EdPressed('H'))
        for (WorldObject* o : objects) {
            o->flags &= ~kObjectSelected;
            if (int32_t(o->modelType) == TheEditorState.currentModel) o->flags |= kObjectSelected;
        }
    if (EdPressed(kVkEscape))
        for (WorldObject* o : objects) o->flags &= ~kObjectSelected;
    // Adds every editable object, with no need to clear first.
    if (!ctrl && EdPressed('W'))
        for (WorldObject* o : objects) o->flags |= kObjectSelected;
    if (!ctrl && EdPressed('Y'))
        for (WorldObject* o : objects)
            if (o->flags & kObjectSelected) {
                o->position[1] = PlacementHeightValue();
                // The refresh follows each direct write to the object's placement.
                RefreshWorldObject(o);
            }
    if (ctrl && EdPressed('I'))
        for (WorldObject* o : objects)
            if (o->flags & kObjectSelected) {
                // Levels the object but keeps its rotation[1].
                o->rotation[0] = o->rotation[2] = 0.0f;
                RefreshWorldObject(o);
            }
}

// Returns 1 while the pointer is over the mode bar or one of the two boxes at the bottom left,
// pressed or not. Hovering alone therefore changes the cursor and consumes the input.
int32_t ModeBarClick() {
    EditorState& e = TheEditorState;
    const int32_t x = GameMousePos.x.load(), y = GameMousePos.y.load();
    const int32_t h = e.screenHeight;
    const bool press = EdPressed(kVkLeftMouse);
    // Rows are 16 pixels high and the row number is the mode number: y 37 gives 37 / 16 = 2. A new
    // mode must keep this match.
    if (x < 16 && y >= 0 && y < 16 * kEditorModeCount) {
        SetGameCursor(kEditorPointerShape);
        e.menuConsumedInput = 1;
        if (press && y / 16 != e.mode) SwitchEditorMode(y / 16);
        return 1;
    }
    // The colour box ends where the model box begins: at a screen height of 480 they cover y 451
    // to 465 and 466 to 480.
    if (x < 64 && y >= h - 29 && y < h - 14) {
        SetGameCursor(kEditorPointerShape);
        e.menuConsumedInput = 1;
        if (press) OpenListMenu(EditorColourNames, e.currentColour, "Select Color", 30, h - 120, 12, 8, 1);
        return 1;
    }
    if (x <= 123 && y >= h - 14 && y <= h) {
        SetGameCursor(kEditorPointerShape);
        e.menuConsumedInput = 1;
        if (press) OpenListMenu(ModelNameList(), e.currentModel, "Select Model", 30, h - 216, 15, 16, 0);
        return 1;
    }
    return 0;
}

// The panel fills the bottom right corner, with 16-pixel rows for layers and 16-pixel columns for
// what a click does. Like the mode bar, it consumes the input on hover and acts only on a press.
int32_t LayerPanelClick() {
    EditorState& e = TheEditorState;
    const int32_t x = GameMousePos.x.load(), y = GameMousePos.y.load();
    const int32_t left = e.screenWidth - 49, top = e.screenHeight - 96;
    if (x < left || y < top || y >= e.screenHeight) return 0;
    SetGameCursor(kEditorPointerShape);
    e.menuConsumedInput = 1;
    if (!EdPressed(kVkLeftMouse)) return 1;
    // At a screen height of 480 the top is 384, so y 420 gives layer 36 / 16 = 2. The 96 pixels
    // make rows 0 to 5. The panel is 49 wide, so its last pixel falls in column 3, which consumes
    // the click and does nothing.
    const int32_t column = (x - left) / 16, layer = (y - top) / 16;
    WorldLayer& l = WorldLayers[layer];
    if (column == 0) {
        // Ctrl is tested before Shift, and both act on the selection without changing the current
        // layer.
        if (CtrlDown()) CopySelectionToLayer(layer, 0);
        else if (ShiftDown()) CopySelectionToLayer(layer, 1);
        else e.currentLayer = layer;
    } else if (column == 1) {
        l.shown = l.shown ? 0 : 1;
        // The layer's flag is flipped before the selection bits are cleared, here and in the next
        // column.
        ClearObjectBits(kObjectSelected, 4);
    } else if (column == 2) {
        l.editable = l.editable ? 0 : 1;
        ClearObjectBits(kObjectSelected, 3);
    }
    // The press belonged to the panel, so it must not leave a drag armed.
    e.dragArmed = 0;
    return 1;
}

// Rebuilds a shared list on each call, so the returned pointer holds only until the next one. The
// list ends with a null entry, which is all it contains when there are no models.
const char* const* ModelNameList() {
    static std::vector<const char*> names;
    names.clear();
    for (int32_t i = 0; i < ModelTypeCount && i < kMaxModelTypes; ++i) names.push_back(ModelTypes[i].name);
    names.push_back(nullptr);
    return names.data();
}

// Opens a prompt filled with the present value, so that confirming it unchanged starts from what
// is set. The command number is handed on with the prompt to tell which value the text is for. An
// unknown command opens nothing.
void OpenEditorPrompt(int32_t command) {
    EditorState& e = TheEditorState;
    // Positions are offsets from the screen's middle: at 640 by 480, cx is 190, wide is 198 and cy
    // is 224.
    const int32_t cx = e.screenWidth / 2 - 130, wide = e.screenWidth / 2 - 122, cy = e.screenHeight / 2 - 16;
    char text[128] = {};
    const char* caption = "";
    int32_t columns = 20, x = cx;
    // The clamp keeps the lookup inside the layer table, as the name is read for every command,
    // not just the layer ones.
    const char* layerName = WorldLayers[std::clamp(e.currentLayer, 0, kWorldLayerCount - 1)].name;
    switch (command) {
        case kPromptLabel:
            caption = "Modify Model Label(s)";
            columns = 32;
            // With no current object the label prompt starts empty.
            if (e.haveCurrent) CopyText(text, sizeof text, e.currentLabel);
            break;
        case kPromptGridSnapZ:
            caption = "Modify Grid Snap Z";
            std::snprintf(text, sizeof text, "%.1f", double(e.gridSnap[1]));
            break;
        case kPromptGridSnapX:
            caption = "Modify Grid Snap X";
            std::snprintf(text, sizeof text, "%.1f", double(e.gridSnap[0]));
            break;
        case kPromptOffsetX:
            caption = "Modify Offset X";
            std::snprintf(text, sizeof text, "%.1f", double(e.offset[0]));
            break;
        case kPromptOffsetZ:
            caption = "Modify Offset Z";
            std::snprintf(text, sizeof text, "%.1f", double(e.offset[1]));
            break;
        case kPromptSaveLayer:
        case kPromptLoadLayer:
            caption = command == kPromptSaveLayer ? "Save Layer" : "Load Layer";
            columns = 30, x = wide;
            CopyText(text, sizeof text, layerName);
            break;
        case kPromptWorldDirectory:
            caption = "Change World Directory";
            columns = 30, x = wide;
            CopyText(text, sizeof text, WorldDirectory.c_str());
            break;
        case kPromptAngleSnap:
            caption = "Modify Angle Snap";
            std::snprintf(text, sizeof text, "%.4f", double(e.angleSnap * 180.0f / kPi));
            // Stored in radians but shown in degrees: 0.3926991 appears as 22.5000. Text read back
            // from this prompt is therefore in degrees.
            break;
        default: return;
    }
    OpenTextPrompt(text, caption, x, cy, columns, command);
}

}  // namespace velmora
