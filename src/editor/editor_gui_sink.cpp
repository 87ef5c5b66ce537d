/*
 * Draws the editor overlay's strokes through the interface's 2D primitive table, skipping a stroke
 * whose primitive is not set. One shared sink also remembers which surface is locked.
 * BeginGuiEditorOverlay must come first and succeed, then the strokes, then EndGuiEditorOverlay;
 * ShowSeparateView may move the drawing to the back buffer in between.
 */
#include "editor/editor_display.h"

#include "gameui/draw2d/clip_rect.h"
#include "gameui/draw2d/draw_locks.h"
#include "gameui/draw2d/draw_primitives.h"
#include "gameui/draw2d/draw_shapes.h"
#include "gameui/draw2d/draw_target.h"
#include "gameui/gui_layout.h"
#include "gameui/text/bitmap_font.h"
#include "gameui/view_size_state.h"
#include "render/framework/scene_values.h"

namespace velmora {

namespace {

// The editor writes in the interface's first font.
constexpr int kEditorFont = 0;
// The small-picture table holds 88 records.
constexpr int32_t kSmallSpriteCount = 88;

class GuiSink final : public EditorOverlaySink {
public:
    void Text(int32_t x, int32_t y, uint8_t colour, const char* text) override {
        if (DrawPrimitiveTable.DrawText) DrawPrimitiveTable.DrawText(kEditorFont, colour, x, y, text, Clip());
    }
    int32_t TextWidth(const char* text) override { return GetTextWidth(kEditorFont, text); }
    void Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t colour) override {
        if (DrawPrimitiveTable.DrawLine) DrawPrimitiveTable.DrawLine(x0, y0, x1, y1, colour, Clip());
    }
    // Boxes are drawn with the span primitives (absent until a pixel
    // depth is chosen).
    void Frame(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t colour) override {
        if (DrawPrimitiveTable.DrawHSpan && DrawPrimitiveTable.DrawVSpan) DrawFrameRect(x, y, width, height, colour, Clip());
    }
    void Fill(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t colour) override {
        if (DrawPrimitiveTable.DrawHSpan && DrawPrimitiveTable.DrawVSpan) FillRectRows(x, y, width, height, colour, Clip());
    }
    void Sprite(int32_t x, int32_t y, int32_t sprite) override {
        const GuiSprite* table = CurrentGuiSprites.second;
        // Numbers 0 to 87 pass, so kLockedSprite (87) is the last one drawn; anything else would
        // index past the table.
        if (!table || sprite < 0 || sprite >= kSmallSpriteCount || !DrawPrimitiveTable.BlitSprite) return;
        DrawPrimitiveTable.BlitSprite(x, y, table[sprite], Clip(), 1);
    }

    void ShowSeparateView() override {
        const View3DRect& v = TheView3DRect;
        // The view's right and bottom are inclusive, so one is added: left 0 and right 639 give
        // the edges 0 and 640.
        const int32_t area[4] = {v.left, v.top, v.right + 1, v.bottom + 1};
        onBackBuffer = MoveDrawingToBackBuffer(SceneViewWidth, SceneViewHeight, area) != 0;
        // After a failed move the sink counts as holding nothing, so EndGuiEditorOverlay unlocks
        // neither surface.
        locked = onBackBuffer;
    }

    // Which surface the overlay holds: the 3D picture (and its depth
    // buffer) until ShowSeparateView moves it to the back buffer.
    bool locked = false;
    bool onBackBuffer = false;

private:
    // Worked out anew for each stroke, since the draw target can change partway through an
    // overlay.
    static ClipRect Clip() { return ClipToTarget(FullScreenClip); }
};

GuiSink& TheGuiSink() {
    static GuiSink sink;
    return sink;
}

}  // namespace

EditorOverlaySink& GuiEditorOverlaySink() { return TheGuiSink(); }

int BeginGuiEditorOverlay() {
    GuiSink& sink = TheGuiSink();
    sink.onBackBuffer = false;
    sink.locked = LockRenderTargets() != 0;
    return sink.locked ? 1 : 0;
}

void EndGuiEditorOverlay() {
    GuiSink& sink = TheGuiSink();
    if (sink.locked) {
        // Exactly one surface is released, the one the overlay held last.
        if (sink.onBackBuffer) UnlockBackBuffer();
        else UnlockRenderTargets();
    }
    // Cleared so that a second call unlocks nothing.
    sink.locked = sink.onBackBuffer = false;
}

}  // namespace velmora
