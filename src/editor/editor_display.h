// Everything of the editor that is not the 3D world: object axes and
// markers, parent links, the link-graph displays, the drag rectangle, the
// status text, the mode readouts, the dialogs, the mode bar, the layer
// panel. Drawn through a sink so that the interface's overlay primitives
// (or a test's recorder) take the strokes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora {

struct Matrix4;

class EditorOverlaySink {
public:
    virtual ~EditorOverlaySink() = default;
    virtual void Text(int32_t x, int32_t y, uint8_t colour, const char* text) = 0;
    virtual int32_t TextWidth(const char* text) = 0;
    virtual void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t colour) = 0;
    virtual void Frame(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t colour) = 0;
    virtual void Fill(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t colour) = 0;
    // A sprite of the interface's small-picture table (46..87 the editor's).
    virtual void Sprite(int32_t x, int32_t y, int32_t sprite) = 0;
    // With a separate 3D render target: the 3D picture is shown on the back
    // buffer, where the rest of the overlay draws.
    virtual void ShowSeparateView() {}
};

// The sink over the interface's 2D primitives, its editor font and its
// small-picture table, drawing into the current draw target.
EditorOverlaySink& GuiEditorOverlaySink();
// Around DrawEditorOverlay on that sink: locks the 3D picture and its
// depth buffer (1 on success; a failure is reported and ends the program),
// and lets go of whichever surface the overlay drew into last.
int BeginGuiEditorOverlay();
void EndGuiEditorOverlay();

// Sprite numbers.
inline constexpr int32_t kMarkerSprite = 46;       // + colour index
inline constexpr int32_t kFortHeightSprite = 50;
inline constexpr int32_t kGroundSprite = 51;
inline constexpr int32_t kModeBarSprite = 54;      // two per mode
inline constexpr int32_t kShownSprite = 84;
inline constexpr int32_t kHiddenSprite = 85;
inline constexpr int32_t kEditableSprite = 86;
inline constexpr int32_t kLockedSprite = 87;

// Takes the eight editor colours and the box colours from the interface's
// palette (the first editor frame).
void TakeEditorColours();

void DrawEditorOverlay(EditorOverlaySink& sink);
void DrawSelectionMarkers(EditorOverlaySink& sink);
int32_t DrawObjectAxes(EditorOverlaySink& sink, const Matrix4& matrix, int32_t sprite, float length);
void DrawCameraTargetMarker(EditorOverlaySink& sink);
void DrawParentLinks(EditorOverlaySink& sink);
void DrawLinkRoutes(EditorOverlaySink& sink);
// The nine link points nearest the cursor, nearest first (-1: none); with
// visible (may be null) whether each one's line is clear of mountains.
int32_t FindNearLinkPoints(int32_t near[9], bool visible[9]);
void DrawNearLinkPoints(EditorOverlaySink& sink);
void DrawNearLinkRoutes(EditorOverlaySink& sink);
void DrawEditorHud(EditorOverlaySink& sink);
void DrawModeReadout(EditorOverlaySink& sink);
void DrawModeBar(EditorOverlaySink& sink);
void DrawLayerPanel(EditorOverlaySink& sink);
// What the control under the pointer does (the mode bar's buttons, the
// colour and model boxes, the layer panel's icons), or null over none.
const char* EditorControlTip(int32_t x, int32_t y, char* text, size_t size);
// That text in a box beside the pointer.
void DrawEditorTooltip(EditorOverlaySink& sink);
void DrawTextPrompt(EditorOverlaySink& sink);
void DrawListMenu(EditorOverlaySink& sink);

}  // namespace velmora
