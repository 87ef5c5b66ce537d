// The editor's vocabulary of keys and clicks: the per-frame command pass,
// the mode switch, the Drawing-mode placement keys, the selection keys, the
// mode bar and layer panel, and the prompts the keys open.
#pragma once

#include <cstdint>

namespace velmora {

// Once per editor frame while no dialog is open.
void EditorCommand();
// Switches the mode (ending a transform drag, clearing rectangle marks and,
// for Drawing mode, the selection).
void SwitchEditorMode(int32_t mode);
void EditPlacementKeys();
void EditorSelectionKeys();
// 1 when the mouse is over the area (menu-consumed-input is then set).
int32_t ModeBarClick();
int32_t LayerPanelClick();

// The editor's prompts, by command number (see CommitTextPrompt).
enum EditorPromptCommand : int32_t {
    kPromptLayerName = 0,
    kPromptSaveLayer = 1,
    kPromptLoadLayer = 2,
    kPromptWorldDirectory = 3,
    kPromptLabel = 4,
    kPromptOffsetX = 5,
    kPromptOffsetZ = 6,
    kPromptAngleSnap = 7,
    kPromptGridSnapX = 8,
    kPromptGridSnapZ = 9,
};
// Opens the prompt a command key asks for, with its caption, place, width
// and initial text.
void OpenEditorPrompt(int32_t command);

// The null-ended list of the world's model type names ("Select Model").
const char* const* ModelNameList();

}  // namespace velmora
