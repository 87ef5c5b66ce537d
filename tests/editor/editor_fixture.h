// The editor over a test-built world: every layer shown and editable, a
// camera looking straight down at the origin, keys and mouse buttons
// pressed through the keyboard hook and taken by a frame snapshot, and the
// frame's device work replaced by recorders (a depth per drawn object).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <map>
#include <vector>

#include "editor/editor_camera.h"
#include "editor/editor_frame.h"
#include "editor/world_editor_state.h"
#include "game/player_view.h"
#include "game/unit_data.h"
#include "gameui/view_size_state.h"
#include "platform/input/game_keys.h"
#include "platform/input/keyboard.h"
#include "render/framework/scene_values.h"
#include "render/instance/lod_object.h"
#include "render/math/projection_values.h"
#include "world/editor_key_queue.h"
#include "world/link_graph.h"
#include "world/world_model.h"

namespace velmora::test {

class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        MainLoopKeyboardReader();  // the first reader clears the tables
        ClearKeyTables();
        SetDefaultKeyMap();
        TheEditorState = EditorState{};
        InitWorld();
        ResetEditorCamera(&TheEditorCamera);
        TheEditorKeyQueue = EditorKeyQueue{};
        WorldEditorActive = 0;
        TheFortTuning().At(412) = 200.0f;  // flight height
        TheFortTuning().At(340) = 10.0f;   // zoom step
        TheFortTuning().At(352) = 0.05f;   // pitch step
        TheFortTuning().At(356) = 0.4f;    // turn step
        // The session's editor view, which turns the camera's yaw.
        EditorView = new PlayerView;
        ProjectionScale[0] = ProjectionScale[1] = 1.0f;
        ProjectionCentre[0] = ProjectionCentre[1] = 0.0f;
        ProjectionFocal = ProjectionNear = 1.0f;
        ProjectionFar = 20000.0f;
        TheView3DRect = View3DRect{};
        TheRenderTarget = RenderTargetState{};
        TheEditorState.screenWidth = 640;
        TheEditorState.screenHeight = 480;
        ResetEditorFrameCalls();
        EditorFrameCalls& c = TheEditorFrameCalls();
        c.beginScene = [] { return 1; };
        c.drawModel = [this](WorldObject* o) {
            auto it = depthOf_.find(o);
            if (it != depthOf_.end() && Near(o)) depth_ = it->second;
        };
        c.readDepth = [this] { return depth_; };
        MoveMouse(320, 240);
        // The camera as the first frame leaves it: straight down on 0, 0.
        DeriveEditorEye(&TheEditorCamera, 0.0f);
    }
    void TearDown() override {
        delete EditorView;
        EditorView = nullptr;
        ClearKeyTables();
        ResetEditorFrameCalls();
        FreeLinkGraph();
        FreeWorld();
        TheEditorState = EditorState{};
        WorldEditorActive = 0;
        LodByDistance = 1;
        TheViewSizeState = ViewSizeState{};
        TheRenderTarget = RenderTargetState{};
        TheView3DRect = View3DRect{};
        GameMousePos.x = 0;
        GameMousePos.y = 0;
        TheEditorKeyQueue = EditorKeyQueue{};
    }
    static void ClearKeyTables() {
        for (KeyTable* t : {&KeyHeld, &KeyThisFrame, &KeyReleased, &KeyPrevFrame, &KeyPrevReleased, &GameKeyState})
            t->fill(0);
    }

    // Holds keys down / lets them go through the keyboard hook.
    static void Down(std::initializer_list<uint32_t> keys) {
        for (uint32_t k : keys) KeyboardHookProc(0, k, 0);
    }
    static void Up(std::initializer_list<uint32_t> keys) {
        for (uint32_t k : keys) KeyboardHookProc(0, k, 0x80000000u);
    }
    // Lets keys go and starts a new frame of the tables, so the next frame
    // no longer sees them.
    static void Release(std::initializer_list<uint32_t> keys) {
        Up(keys);
        SnapshotKeyboard(MainLoopKeyboardReader());
    }
    // The main loop's snapshot after a frame: keys that arrive from now on
    // are the next frame's.
    static void Snapshot() { SnapshotKeyboard(MainLoopKeyboardReader()); }
    static void MoveMouse(int32_t x, int32_t y) {
        GameMousePos.x = x;
        GameMousePos.y = y;
    }
    // Presses keys (with `held` held), runs one editor frame, lets go.
    int32_t Tap(std::initializer_list<uint32_t> keys, std::initializer_list<uint32_t> held = {}) {
        Down(held);
        Down(keys);
        const int32_t r = EditorFrame();
        Snapshot();
        Up(keys);
        Up(held);
        EditorFrame();
        Snapshot();
        return r;
    }
    // One frame with nothing new pressed.
    int32_t Frame() {
        const int32_t r = EditorFrame();
        Snapshot();
        return r;
    }

    // An object of a layer at a place (model type 0, colour, label).
    static WorldObject* Place(int layer, float x, float y, float z, const char* label = "") {
        WorldObject* o = TakeFreeWorldObject(layer);
        if (!o) return nullptr;
        PlacementRecord r;
        r.layer = uint32_t(layer);
        r.position[0] = x, r.position[1] = y, r.position[2] = z;
        std::snprintf(r.label, sizeof r.label, "%s", label);
        o->InitFromRecord(r);
        o->Activate();
        return o;
    }

    // The fake depth buffer: drawing an object under the cursor (within 12
    // pixels) writes its depth.
    bool Near(const WorldObject* o) const {
        return std::abs(o->screenX - GameMousePos.x.load()) <= 12 && std::abs(o->screenY - GameMousePos.y.load()) <= 12;
    }
    std::map<const WorldObject*, int32_t> depthOf_;
    int32_t depth_ = 0;
};

}  // namespace velmora::test
