/*
 * Runs the editor's two modal dialogs, whose records sit in TheEditorState: opening one wipes and
 * refills its record, then resets the key queue and drops drags and marks. While it is open, each
 * call to its run function works through the queued keys first, then looks at Enter, Escape and
 * the mouse. Accepting writes the result into layers, snaps, offsets or the selected objects and
 * closes the dialog; cancelling just closes it. Drawing happens elsewhere, from the same records,
 * so positions and row heights must agree with the drawing code.
 */
#include "editor/editor_dialogs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "editor/editor_commands.h"
#include "editor/editor_input.h"
#include "editor/editor_selection.h"
#include "editor/world_editor_state.h"
#include "gameui/cursor/game_cursor.h"
#include "gameui/text/bitmap_font.h"
#include "world/editor_key_queue.h"
#include "world/layer_file.h"
#include "world/link_graph.h"
#include "world/sector_maps.h"
#include "world/world_loading.h"
#include "world/world_model.h"

namespace velmora {

namespace {

// The dialogs write in the interface's first font, as the rest of the editor.
constexpr int kDialogFont = 0;

void ClearDialogLatches() {
    EditorState& e = TheEditorState;
    TheEditorKeyQueue.Reset(1);
    e.dragRectActive = 0;
    ClearCurrentObject();
    e.dragArmed = 0;
    ClearObjectBits(kObjectMarked, kAllLayers);
}

// A number as "%f" reads it, refused when it is not finite (a snap or an
// offset of "nan" or "inf" would make every position not a number).
bool ReadNumber(const char* text, float* out) {
    // Text after the number is ignored, so "12abc" reads as 12. With no number at the front, end
    // stays at text and the caller's value is left untouched.
    char* end = nullptr;
    const float v = std::strtof(text, &end);
    if (end == text || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

// The character is dropped once the prompt's own limit or the buffer is full. The move takes the
// terminator along: for "abcd" with the caret at 1, four bytes ("bcd" and the zero) shift up by
// one.
void Insert(TextPrompt& p, char c) {
    const int32_t length = int32_t(std::strlen(p.text));
    if (length >= p.limit || length + 1 >= int32_t(sizeof p.text)) return;
    std::memmove(p.text + p.caret + 1, p.text + p.caret, size_t(length - p.caret + 1));
    p.text[p.caret++] = c;
}

void ListTop(ListMenu& l) {
    l.top = l.selected - l.rows / 2;
    if (l.top + l.rows > l.count) l.top = l.count - l.rows;
    if (l.top < 0) l.top = 0;
}

// "<name> cannot be written." and the like, cut to the status line.
void SetStatus(const char* before, const char* name, const char* after) {
    const std::string line = std::string(before) + name + after;
    CopyText(TheEditorState.status, sizeof TheEditorState.status, line.c_str());
}

}  // namespace

int32_t EditorTextWidth(const char* text) { return GetTextWidth(kDialogFont, text); }

void OpenTextPrompt(const char* text, const char* caption, int32_t x, int32_t y, int32_t columns, int32_t command) {
    TextPrompt& p = TheEditorState.prompt;
    // The record is wiped before the copy, so text must not point into the prompt itself.
    p = TextPrompt{};
    CopyText(p.text, sizeof p.text, text);
    p.caption = caption;
    p.x = x, p.y = y;
    p.width = columns * 8 + 4;
    p.height = 32;
    // 20 columns give a box 164 wide and a limit of 19 characters. The limit acts on typing alone:
    // a longer initial text stays, but nothing can be added until it is shortened.
    p.limit = columns - 1;
    p.caret = int32_t(std::strlen(p.text));
    p.active = 1;
    p.command = command;
    ClearDialogLatches();
}

void CloseTextPrompt() {
    TheEditorState.prompt.active = 0;
    TheEditorKeyQueue.Reset(0);
}

// The queue is read before Enter is tested, so characters typed in the same frame as Enter still
// reach the committed text.
void EditTextPrompt() {
    TextPrompt& p = TheEditorState.prompt;
    EditorKeyQueue& q = TheEditorKeyQueue;
    for (int32_t i = 0; i < q.count && i < kEditorKeyQueueSize; ++i) {
        const int32_t code = q.codes[i];
        const int32_t length = int32_t(std::strlen(p.text));
        if (code == kQueueBackspace) {
            if (p.caret > 0) {
                // With "abcd" and the caret at 2, backspace moves "cd" and its terminator down to
                // 1, giving "acd"; delete, below, moves "d" and its terminator to 2, giving "abd".
                std::memmove(p.text + p.caret - 1, p.text + p.caret, size_t(length - p.caret + 1));
                --p.caret;
            }
        } else if (code == kQueueHome) {
            p.caret = 0;
        } else if (code == kQueueEnd) {
            p.caret = length;
        } else if (code == kQueueLeft) {
            p.caret = std::max(0, p.caret - 1);
        } else if (code == kQueueRight) {
            p.caret = std::min(length, p.caret + 1);
        } else if (code == kQueueDelete) {
            if (p.caret < length) std::memmove(p.text + p.caret, p.text + p.caret + 1, size_t(length - p.caret));
        } else if (code >= 32 && code <= 127) {
            Insert(p, char(code));
        }
    }
    // Emptied by hand, or the same keys would be applied again on the next call.
    q.count = 0;
    if (EdPressed(kVkEnter)) {
        CommitTextPrompt();
        return;
    }
    if (EdPressed(kVkEscape) || EdPressed(kVkRightMouse)) {
        CloseTextPrompt();
        return;
    }
    const int32_t mx = GameMousePos.x.load(), my = GameMousePos.y.load();
    const bool overText = mx > p.x + 2 && mx < p.x + p.width && my > p.y + 16 && my < p.y + 28;
    if (overText) SetGameCursor(kEditorPointerShape);
    if (overText && EdPressed(kVkLeftMouse)) {
        const int32_t length = int32_t(std::strlen(p.text));
        // The caret goes before the first character whose right edge lies beyond the pointer. With
        // 8-pixel characters and a pointer 20 pixels into the text, the prefixes measure 8, 16 and
        // 24, so it lands at 2. A click past the text leaves it at the end.
        int32_t caret = length;
        char prefix[sizeof p.text] = {};
        for (int32_t k = 0; k < length; ++k) {
            prefix[k] = p.text[k];
            prefix[k + 1] = 0;
            if (EditorTextWidth(prefix) > mx - p.x - 2) {
                caret = k;
                break;
            }
        }
        p.caret = caret;
    }
}

// Each command ends in the close at the bottom, even when a file fails or a number is refused; a
// refused number leaves the old setting in place.
void CommitTextPrompt() {
    EditorState& e = TheEditorState;
    TextPrompt& p = e.prompt;
    const int32_t layer = std::clamp(e.currentLayer, 0, kWorldLayerCount - 1);
    char* name = WorldLayers[layer].name;
    float value = 0.0f;
    switch (p.command) {
        case kPromptLayerName: CopyText(name, sizeof WorldLayers[layer].name, p.text); break;
        case kPromptSaveLayer:
            // The layer takes the typed name before the write, so it keeps that name even if the
            // write fails.
            CopyText(name, sizeof WorldLayers[layer].name, p.text);
            if (!WriteLayerFile(p.text, layer)) {
                SetStatus("", p.text, " cannot be written.");
                break;
            }
            // A word that the layer went to its file.
            SetStatus("Layer saved to ", p.text, ".");
            if (layer == kLayerWorld || layer == kLayerMission) {
                // The maps cached for the old layer no longer describe it.
                RemoveSectorMapCaches(WorldDirectory);
            }
            break;
        case kPromptLoadLayer:
            e.hover = nullptr;
            if (!ReadLayerFile(p.text, layer)) SetStatus("Error loading ", p.text, ".");
            else SetStatus("Layer loaded from ", p.text, ".");
            // Runs after a failed read too, because the overlay follows the object pointers held
            // in LinkGraph.points.
            if (layer == kLayerLinkPoints) BuildLinkGraph();
            break;
        case kPromptWorldDirectory: WorldDirectory = p.text; break;
        case kPromptLabel: {
            int cursor = 0;
            for (WorldObject* o = FirstWorldObject(kEditableLayers, &cursor); o;
                 o = NextWorldObject(kEditableLayers, &cursor, o))
                if (o->flags & kObjectSelected) CopyText(o->label, sizeof o->label, p.text);
            CopyText(e.currentLabel, sizeof e.currentLabel, p.text);
            break;
        }
        case kPromptOffsetX:
            if (ReadNumber(p.text, &value)) e.offset[0] = value;
            break;
        case kPromptOffsetZ:
            if (ReadNumber(p.text, &value)) e.offset[1] = value;
            break;
        case kPromptAngleSnap:
            // Typed in degrees, kept in radians: the factor is 1/180, so 45 becomes about 0.785.
            if (ReadNumber(p.text, &value)) e.angleSnap = value * kPi * 0.0055555557f;
            break;
        case kPromptGridSnapX:
            if (ReadNumber(p.text, &value)) e.gridSnap[0] = value;
            break;
        case kPromptGridSnapZ:
            if (ReadNumber(p.text, &value)) e.gridSnap[1] = value;
            break;
        default: break;
    }
    CloseTextPrompt();
}

// The list keeps the items pointer, so the array must outlive the menu. A null items pointer
// counts as an empty list.
void OpenListMenu(const char* const* items, int32_t current, const char* caption, int32_t x, int32_t y,
                  int32_t columns, int32_t rows, int32_t kind) {
    ListMenu& l = TheEditorState.list;
    l = ListMenu{};
    l.items = items;
    l.caption = caption;
    l.x = x, l.y = y;
    l.columns = columns, l.rows = rows;
    l.width = columns * 8 + 4;
    l.height = rows * 10 + 22;
    l.kind = kind;
    l.count = 0;
    while (items && items[l.count]) ++l.count;
    // The inner max keeps the clamp's range valid for an empty list, where count - 1 is -1.
    l.selected = std::clamp(current, 0, std::max(0, l.count - 1));
    ListTop(l);
    l.open = 1;
    ClearDialogLatches();
}

void CloseListMenu() {
    TheEditorState.list.open = 0;
    TheEditorKeyQueue.Reset(0);
    TheEditorState.dragArmed = 0;
}

void RunListMenu() {
    ListMenu& l = TheEditorState.list;
    EditorKeyQueue& q = TheEditorKeyQueue;
    for (int32_t i = 0; i < q.count && i < kEditorKeyQueueSize; ++i) {
        const int32_t code = q.codes[i];
        if (code == kQueuePageUp) l.selected = std::max(0, l.selected - l.rows);
        else if (code == kQueuePageDown) l.selected = std::max(0, std::min(l.count - 1, l.selected + l.rows));
        else if (code == kQueueEnd) l.selected = std::max(0, l.count - 1);
        else if (code == kQueueHome) l.selected = 0;
        else if (code == kQueueUp && l.selected > 0) --l.selected;
        else if (code == kQueueDown && l.selected + 1 < l.count) ++l.selected;
        else continue;
        // Recentres for key moves only; doing so for the mouse would slide the lines away under
        // the pointer.
        ListTop(l);
    }
    q.count = 0;
    if (EdPressed(kVkEnter)) {
        ChooseListMenuItem();
        return;
    }
    if (EdPressed(kVkEscape) || EdPressed(kVkRightMouse)) {
        CloseListMenu();
        return;
    }
    const int32_t mx = GameMousePos.x.load(), my = GameMousePos.y.load();
    if (mx < l.x || mx >= l.x + l.width || my < l.y + 16 || my >= l.y + 16 + l.rows * 10) return;
    const int32_t row = (my - l.y - 16) / 10;
    // While the pointer rests on the first or last row, the list scrolls one line every eighth
    // frame.
    if (TheEditorState.frameCount % 8 == 0) {
        if (row == 0 && l.top > 0) --l.top;
        else if (row == l.rows - 1 && l.top + l.rows < l.count) ++l.top;
    }
    // The pointer overrides a key move made in the same call. Rows below the end of a short list
    // choose its last item; an empty list yields -1, which ChooseListMenuItem never uses because
    // it checks count.
    l.selected = std::min(l.top + row, l.count - 1);
    if (EdPressed(kVkLeftMouse)) ChooseListMenuItem();
}

// The choice becomes the default for new objects and is also applied to the selected objects of
// the editable layers.
void ChooseListMenuItem() {
    EditorState& e = TheEditorState;
    const ListMenu& l = e.list;
    int cursor = 0;
    if (l.count > 0) {
        if (l.kind == 0) e.currentModel = l.selected;
        else e.currentColour = l.selected;
        Model* model = l.kind == 0 ? EditorModelOf(l.selected) : nullptr;
        for (WorldObject* o = FirstWorldObject(kEditableLayers, &cursor); o;
             o = NextWorldObject(kEditableLayers, &cursor, o)) {
            if (!(o->flags & kObjectSelected)) continue;
            if (l.kind == 1) {
                o->userValue = uint32_t(l.selected);
                continue;
            }
            // Type and model are both in place before ApplyModelType and Activate run on the
            // object.
            o->modelType = uint32_t(l.selected);
            o->instance.model = model;
            o->ApplyModelType();
            o->Activate();
        }
    }
    CloseListMenu();
}

}  // namespace velmora
