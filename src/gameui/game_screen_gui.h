// The in-game interface objects the game session creates and frees: the
// interface manager, the 3D viewport, the interface art, fonts, sprites,
// radar and the selection tree.
//
// Least version: the objects exist and the calls are recorded; nothing is
// drawn or loaded.
#pragma once

#include <cstdint>

namespace velmora {

class GameScreenGui {
public:
    GameScreenGui();
    ~GameScreenGui();
    int32_t layoutKind = 0;
};

// The interface manager of the running game (null outside a game).
extern GameScreenGui* TheGameScreenGui;

// 3D viewport of the game view.
void ResizeViewport3D(int32_t sizeStep, int32_t viewMode);
void CreateViewport3D(int32_t builderFlag);
void SetRenderViewport();

// Interface art and tables (game start) and their release (teardown).
void LoadGuiArt();
void InitGuiFonts();
void InitGuiSprites();
void ClearLineEffects();
void InitRadar();
void ReleaseGuiArt();

// The selection tree: the items of a new game, the views alone for a
// restored game, and the release of both.
void BuildMenuTree();
void MenuTree();
void DestroyMenuTree();

// Interface state the session clears or sets at a start.
extern int32_t GuiMouseCapture;
extern int32_t FiringArcDisplay;
// The 2D interface's transparent key colour, as a 16-bit word and zero-
// extended in two 32-bit words.
extern uint16_t KeyPixel;
extern uint32_t KeyPixelWords[2];

}  // namespace velmora
