#include "editor/editor_entry.h"

#include <cstring>

#include "editor/world_editor_state.h"
#include "game/unit_data.h"
#include "gameui/gui_layout.h"
#include "gameui/view_size_state.h"
#include "platform/input/game_key_filter.h"
#include "render/fog/fog_controller.h"
#include "render/instance/lod_object.h"
#include "world/editor_key_queue.h"
#include "world/sector_maps.h"
#include "world/wind_field.h"

namespace velmora {

namespace {

// The camera start values the game had when the editor was entered.
float g_gameCameraStart[3] = {};

void RequestFullView() {
    TheViewSizeState.requestedMode = 1;
    TheViewSizeState.currentMode = 0;
    TheViewSizeState.requestedStep = 0;
    TheViewSizeState.sizeStep = 1;
}

}  // namespace

void EnterWorldEditor() {
    EditorState& e = TheEditorState;
    WorldEditorActive = 1;
    e.cameraTargetHeight = TheFortTuning().FlightHeight();
    e.screenWidth = GuiScreenWidth;
    e.screenHeight = GuiScreenHeight;
    LodByDistance = 0;
    e.furnitureHidden = 0;
    e.cursorHidden = 0;
    e.dragRectActive = 0;
    e.dragArmed = 0;
    e.transformDragActive = 0;
    std::memcpy(g_gameCameraStart, EditorCameraStart, sizeof g_gameCameraStart);
    EditorCameraStart[0] = 20000.0f;
    EditorCameraStart[1] = 30.0f;
    EditorCameraStart[2] = 30.0f;
    RequestFullView();
    e.firstFrame = 1;
    GameKeyFilterHooks& hooks = CurrentGameKeyFilterHooks();
    hooks.editorQueueEnabled = [] { return TheEditorKeyQueue.enabled != 0; };
    hooks.pushEditorKey = [](uint32_t key, int64_t) { PushEditorKey(int32_t(key)); };
}

void LeaveWorldEditor() {
    WorldEditorActive = 0;
    LodByDistance = 1;
    std::memcpy(EditorCameraStart, g_gameCameraStart, sizeof g_gameCameraStart);
    // Moved, added or removed objects must collide where they now stand:
    // the maps are built from the objects, whatever the caches hold.
    BuildSectorMaps(kIgnoreSectorCaches);
    FogControllerSetMode(TheEditorState.savedFogMode, -1.0f, -1.0f);
    RequestFullView();
    BuildWindField();
    TheEditorKeyQueue.Reset(0);
}

}  // namespace velmora
