// One full scene frame (RenderScene with the simulation step left out: the
// ticks are not part of the drawing) at 640 x 480 and 1024 x 768 x 16 on the
// software device: a ground model and a mountain, 8 fortresses of about 200
// hexes with 100 units between them, under haze; with 1, 2, 4 and 8 drawing
// threads and the device's own choice (threads 0). Target: 16 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fort/fort.h"
#include "fort/fort_mesh.h"
#include "game/player_view.h"
#include "gameui/viewport/viewport_3d.h"
#include "host/d3d/d3d_constants.h"
#include "host/d3d/d3d_device.h"
#include "host/d3d/host_viewport.h"
#include "host/system/host_window.h"
#include "platform/base/clock.h"
#include "platform/file/file_system.h"
#include "render/fog/fog_controller.h"
#include "scene/footprint/view_footprint.h"
#include "render/framework/d3d_app.h"
#include "render/instance/lod_object.h"
#include "render/material/ground_materials.h"
#include "render/math/view_matrices.h"
#include "render/model/model_list.h"
#include "render/model/model_records.h"
#include "render/model/model_slots.h"
#include "render/model/model_tokens.h"
#include "scene/render_scene.h"
#include "scene/sky/sky.h"
#include "support/fort/fort_game_fixture.h"
#include "support/fort/fort_tuning_fixture.h"
#include "support/headless_viewport.h"
#include "support/model_file_writer.h"
#include "support/temp_dir.h"
#include "scoped_render_threads.h"
#include "unit/fort_unit.h"
#include "world/world_loading.h"
#include "world/world_model.h"

namespace velmora {
namespace {

// Builds a square of side 2h with one colour at all four corners: flat, it lies in the y = 0 plane
// centred on the origin; otherwise it stands in the z = 0 plane with its lower edge at y = 0.
ModelDesc Quad(const std::string& material, float r, float g, float b, float h, bool flat) {
    // Channels are cut to whole bytes under a full alpha byte, so 0.8 gives 204 (0xCC). They must
    // stay within 0 to 1, as a larger value would spill into the next channel.
    const uint32_t colour = 0xFF000000u | (uint32_t(r * 255) << 16) | (uint32_t(g * 255) << 8) | uint32_t(b * 255);
    std::vector<ModelVertexDesc> v;
    if (flat)
        v = {{-h, 0, -h, 0, colour}, {h, 0, -h, 0, colour}, {h, 0, h, 0, colour}, {-h, 0, h, 0, colour}};
    else
        v = {{-h, 0, 0, 0, colour}, {h, 0, 0, 0, colour}, {h, 2 * h, 0, 0, colour}, {-h, 2 * h, 0, 0, colour}};
    return SingleRecordModel(PlainMaterial(material, r, g, b, 1), v, {{0, 1, 2, 0}, {0, 2, 3, 0}});
}

// Each run sets up the globals, device and world afresh and clears them at the end, since the next
// width and thread pair starts in the same process.
void BM_SceneFrame(benchmark::State& state) {
    const int width = int(state.range(0)), height = width * 3 / 4;
    // Must be in place before the display is opened, because a device takes its thread count when
    // it is made.
    ScopedRenderThreads threads(int(state.range(1)));
    test::TempDir dir;
    HeadlessWindowSystem windows;
    ManualClock clock;
    FileSystem::Create(dir.Path());
    SetClock(&clock);
    SetWindowSystem(&windows);
    const WindowHandle window = windows.CreateMainWindow("Velmora", width, height, true, nullptr);
    D3DAppInfo* info = nullptr;
    test::OpenHeadlessDisplay(window, 0, 16, test::CreateAspectViewport, &info);
    Use16BitTextures = 1;
    {
        test::FortGameFixture game;
        const float base[12] = {400, 800, 1600, 400, 800, 1600, 400, 800, 1600, 400, 800, 1600};
        SceneLod.Init(base, 0.7f, 1.5f);
        auto write = [&dir](const std::string& name, const ModelDesc& model) {
            std::vector<uint8_t> bytes;
            WriteUnt(model, &bytes);
            dir.Write("models/units/" + name + ".unt", bytes);
        };
        write("ground", Quad("grass", 0, 0.8f, 0, 3000, true));
        write("mountain", Quad("rock", 0.8f, 0, 0, 30, false));
        write("unit", Quad("paint", 0, 0, 0.9f, 1.5f, false));
        // Three slots are used and the fourth stays null.
        Model* table[4] = {};
        Model* ground = LoadUnitModel("ground.unt", 0, table, 4, 0, kModelKindUF, 0);
        Model* mountain = LoadUnitModel("mountain.unt", 1, table, 4, 0, kModelKindUF, 0);
        Model* unitModel = LoadUnitModel("unit.unt", 2, table, 4, 0, kModelKindUF, 0);
        if (!info || !ground || !mountain || !unitModel) {
            state.SkipWithError("no display or models");
        } else {
            HostD3DDevice* device = info->device;
            ViewRect = ViewRectangle{0, 0, width, height};
            // What the device reports, so a run with argument 0 shows the number it chose.
            state.counters["threads"] = device->RenderThreads();
            InitWorld();
            ModelTypeCount = 1;
            ModelTypes[0] = ModelType{};
            ModelTypes[0].category = kCategoryTerrain;
            GroundInstance.model = ground;
            GroundInstancePointer = &GroundInstance;
            // The same green as the ground quad's corners, without the alpha byte.
            GroundColour = 0x0000CC00u;
            WorldObject* rock = TakeFreeWorldObject(0);
            PlacementRecord record;
            record.position[2] = 400.0f;
            record.model = mountain;
            rock->InitFromRecord(record);
            rock->instance.sphereRadius = 40.0f;
            TheViewFootprint.CollectCellObjects();

            // The old model goes first because the slot's pointer to it is overwritten. The new
            // one is then reachable from both this slot and the local table, so the slot is nulled
            // before the table is freed.
            DestroyModel(UnitModelTable[test::kTestSmallUnitModel]);
            UnitModelTable[test::kTestSmallUnitModel] = unitModel;
            UnitTypeAt(test::kTestUnitSmall)->scaleRangeFactor = 1.0f;
            // 14 rows of 15 hexes, 210 for each fortress. Even rows begin with an empty cell, odd
            // ones with a half step.
            test::AsciiRows rows;
            for (int r = 0; r < 14; ++r) {
                std::string row = r % 2 == 0 ? ". " : " ";
                for (int c = 0; c < 15; ++c) row += c ? " o" : "o";
                rows.push_back(row);
            }
            int units = 0;
            for (int f = 0; f < 8; ++f) {
                Fort* fort = game.BringIntoPlay(rows, 8, 9);
                if (!fort) break;
                // Two rows of four: x is -135, -45, 45 or 135, and z is 150 for the first four and
                // 270 for the rest.
                fort->x = float(f % 4) * 90.0f - 135.0f;
                fort->z = 150.0f + float(f / 4) * 120.0f;
                RebuildFort(fort, 0, 1);
                // The limit is a running total over the fortresses: 12, 25, 37, 50, 62, 75, 87,
                // 100. A fortress that falls short leaves its share to the next; one has 8 x 4 =
                // 32 places to try.
                for (uint32_t x = 9; x < 24 && units < (f + 1) * 100 / 8; x += 2)
                    for (uint32_t y = 10; y < 22 && units < (f + 1) * 100 / 8; y += 3) {
                        auto* unit = new FortUnit;
                        const HexPos at{x, y};
                        if (BuildFortUnit(unit, fort, fort, &at, 0, UnitTypeAt(test::kTestUnitSmall), 1, nullptr))
                            ++units;
                        else
                            delete unit;
                    }
                fort->UpdateRenderTransform();
            }
            state.counters["units"] = units;

            const float eye[3] = {0.0f, 120.0f, -100.0f};
            const float angles[2] = {0.35f, 0.0f};
            BuildViewMatrix(eye, angles);
            // Depth runs from 0 at the near plane to 1 at the far one: z = 0.5 gives 0, and z =
            // 1000 gives 1000, divided by a w of 1000. Element 11 is what copies z into w.
            const float n = 0.5f, f = 1000.0f;
            ProjectionMatrix = Matrix4{};
            ProjectionMatrix.m[0] = 1.0f;
            ProjectionMatrix.m[5] = 1.33f;
            ProjectionMatrix.m[10] = f / (f - n);
            ProjectionMatrix.m[11] = 1.0f;
            ProjectionMatrix.m[14] = -n * f / (f - n);
            MultiplyMatrix4x4(&ViewMatrix, &ProjectionMatrix, &CombinedMatrix);
            D3dMatrix projection;
            std::memcpy(projection.m, ProjectionMatrix.m, sizeof projection.m);
            // The device's own view transform stays identity; the camera is held in ViewMatrix and
            // CombinedMatrix.
            const D3dMatrix identity = D3dIdentityMatrix();
            device->SetTransform(D3DTRANSFORMSTATE_VIEW, &identity);
            device->SetTransform(D3DTRANSFORMSTATE_PROJECTION, &projection);
            PlayerView view;
            view.eye[0] = eye[0], view.eye[1] = eye[1], view.eye[2] = eye[2];
            // Points at a local, so it is cleared again before this block ends.
            CurrentPlayerView = &view;
            ViewFootprintInputs in{};
            // The camera axes are the columns of the view matrix's rotation part. The origin is
            // set 10 units behind the eye along the forward axis.
            for (int i = 0; i < 3; ++i) {
                in.right[i] = ViewMatrix.m[i * 4 + 0];
                in.up[i] = ViewMatrix.m[i * 4 + 1];
                in.forward[i] = ViewMatrix.m[i * 4 + 2];
                in.origin[i] = eye[i] - in.forward[i] * 10.0f;
            }
            in.normalised[0] = 0.70710678f, in.normalised[1] = 0.70710678f, in.normalised[2] = -0.70710678f;
            in.reach[0] = 1000.0f, in.reach[1] = 1400.0f;
            in.rings = 16;
            SetViewFootprintInputs(in);
            TheFogController.Init(info->direct3D, device, 0, 0);
            TheFogController.SetMode(2, -1.0f, -1.0f);
            SetUpSkyFills();
            TheSceneCalls().simulationFrame = [](uint32_t) {};
            for (auto _ : state) benchmark::DoNotOptimize(RenderScene());
            // Read before the footprint is reset below.
            state.counters["drawn"] = TheViewFootprint.drawnObjects;
            ResetSceneCalls();
            CurrentPlayerView = nullptr;
            UnitModelTable[test::kTestSmallUnitModel] = nullptr;
            // ResetFort hands back the fortress to go on with, so the loop doesn't read a link
            // from one already reset.
            for (Fort* fort = TheFortList.first; fort;) fort = fort->ResetFort();
            TheViewFootprint.Reset();
            // The ground model belongs to the table freed below, so the globals let go of it
            // first.
            GroundInstance.model = nullptr;
            GroundInstancePointer = nullptr;
            FreeWorld();
        }
        // Also reached when loading failed, with null entries in the table, and done while the
        // device still exists.
        FreeModelTable(table, 4);
    }
    // The device goes before the window system it was opened on. The window system and clock are
    // locals, so their global pointers are cleared before they are destroyed.
    D3DAppCleanup();
    FileSystem::Destroy();
    SetWindowSystem(nullptr);
    SetClock(nullptr);
}
// Ten runs, two widths by five thread settings. Wall time is used because the main thread's CPU
// time would miss the work of the other drawing threads.
BENCHMARK(BM_SceneFrame)
    ->ArgNames({"width", "threads"})
    ->ArgsProduct({{640, 1024}, {1, 2, 4, 8, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace velmora
