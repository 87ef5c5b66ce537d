// Saving and loading a large game: 16 fortresses of 64 units each (their
// command units among them), 400 moving objects in flight, 512 placed
// world objects of the saved kind and the selection tree the game builds
// for them. Measured: SaveGame (the whole file through the file layer),
// the scan of the saved bytes with every record's checks, LoadGame in
// place (the running game torn down, the scripts loaded again, every
// record restored and linked) and the restore alone (LoadSaveBytes).
// Model loading is left out: every named unit and effect model slot is
// loaded before the timing from a one-triangle model file of its name
// (written by the tests' model writer, read through the game's loader on
// a headless 3D device), as the game's slots hold the models it loaded
// before the save, so each restored unit and object finds its model where
// the game finds it. The counts are reported with each benchmark.
#include <benchmark/benchmark.h>

#include <cmath>
#include <span>

#include "../fuzz/save_session_env.h"
#include "game/proj_type.h"
#include "host/system/host_window.h"
#include "platform/file/find_data_file.h"
#include "render/framework/d3d_app.h"
#include "game/unit_type.h"
#include "render/model/model_records.h"
#include "render/model/model_slots.h"
#include "savegame/load_save_file.h"
#include "savegame/save_context.h"
#include "savegame/scan_save_file.h"
#include "support/fort/fort_tuning_fixture.h"
#include "support/headless_viewport.h"
#include "support/model_file_writer.h"
#include "unit/fort_unit.h"
#include "unit/moving_object.h"
#include "unit/ptr_array.h"
#include "world/world_model.h"

namespace velmora {
namespace {

constexpr int kForts = 16;
constexpr int kNormalHexKind = 2;  // a plain hex, as the design files name it
constexpr int kObjects = 400;
constexpr int kWorldObjects = 512;
constexpr const char* kBenchSave = "SaveGame\\bench.sav";

// A design of 10 x 10 hexes around the core: room for 63 one-hex units.
test::AsciiRows BlockRows() {
    test::AsciiRows rows;
    for (int y = 0; y < 10; ++y) rows.push_back(std::string(y % 2 ? " " : "") + "o o o o o o o o o o");
    return rows;
}

class BigGame {
public:
    BigGame() {
        test::FortDesign block;
        block.name = "block";
        if (!test::FortDesignFromAscii(&block, BlockRows(), 11, 11) || !test::RegisterFortDesign(&block)) std::abort();
        test::InstallSmallUnitTable();
        test::InstallSmallProjTable();
        LoadSlotModels();
        // The two the mission placed, and fourteen more.
        for (int i = CountForts(TheFortList); i < kForts; ++i) {
            Fort* f = TheFortFreeList.first;
            FortSpec spec;
            spec.designName = "block";
            spec.x = -2000.0f + 120.0f * float(i % 4);
            spec.z = 2800.0f + 120.0f * float(i / 4);
            spec.heading = 0.37f * float(i) - 2.5f;
            spec.team = uint32_t(i % 4);
            spec.flags = kFortPresent | kFortDrawn | kFortUnitsRun;
            spec.ownId = uint8_t(0x10 | (i % 4));
            if (!f || f->InitFortFromSpec(spec, 0, 0) != 1) std::abort();
        }
        int fortIndex = 0;
        for (Fort* f = TheFortList.first; f; f = f->next, ++fortIndex) {
            // A 10 x 10 block of hexes around the core, built hex by hex.
            for (uint32_t x = 11; x < 21; ++x)
                for (uint32_t y = 11; y < 21; ++y)
                    if (!f->IsHexPresent(HexPos{x, y})) f->SetFortHex(HexPos{x, y}, kNormalHexKind, 0);
            for (uint32_t x = 1; x < 31 && f->units->count < kFortUnitCapacity; ++x)
                for (uint32_t y = 1; y < 31 && f->units->count < kFortUnitCapacity; ++y) {
                    const HexPos at{x, y};
                    if (!f->IsHexPresent(at) || f->UnitAt(at)) continue;
                    auto* unit = new FortUnit;
                    if (BuildFortUnit(unit, f, f, &at, 0, UnitTypeAt(test::kTestUnitSmall), 1, nullptr) != 1)
                        delete unit;
                }
            // Each fortress's own objects in flight.
            for (int k = 0; k < kObjects / kForts; ++k) {
                const float at[3] = {float(k), 5.0f + float(fortIndex), float(-k)};
                MovingObject* o = MovingObject::Launch(&f->freeObjects, ProjTypeAt(test::kTestProjShell), at, f, 0);
                if (!o) std::abort();
                o->velocity[0] = 0.5f;
            }
        }
        // Placed objects on the three layers the save walks.
        int placed = 0;
        for (int layer : {0, 2, 3})
            for (int k = 0; k < kWorldObjects / 3 + 1 && placed < kWorldObjects; ++k) {
                WorldObject* o = WorldLayers[layer].freeList;
                if (!o) break;
                PlacementRecord r;
                r.layer = uint32_t(layer);
                r.position[0] = -2500.0f + float(placed % 32) * 40.0f;
                r.position[2] = 2500.0f + float(placed / 32) * 40.0f;
                r.rotation[1] = 0.01f * float(placed);
                o->InitFromRecord(r);
                ++placed;
            }
        worldObjectsPlaced = placed;
        for (Fort* f = TheFortList.first; f; f = f->next) units += f->units->count;
        for (int i = 0; i < 2; ++i) env.Frame();
        if (!SaveGame(kBenchSave)) std::abort();
        bytes = env.ReadFile(kBenchSave);
        SaveContext scan;
        if (!ScanSaveBytes(bytes, scan)) std::abort();
        header = scan.header;
    }

    // The game's window and its 3D device, which models are read into.
    void OpenDevice() {
        SetWindowSystem(&windows);
        const WindowHandle window = windows.CreateMainWindow("Velmora", 640, 480, true, nullptr);
        D3DAppInfo* info = nullptr;
        if (!test::OpenHeadlessDisplay(window, 0, 16, test::CreateHeadlessViewport, &info)) std::abort();
    }
    // Every named slot's model from a one-triangle file of its name.
    void LoadSlotModels() {
        OpenDevice();
        // The session tried some before their files were written.
        ForgetFailedModelLoads();
        const auto load = [&](ModelSlot* bank, Model** table, int count, Model* (*get)(int32_t)) {
            for (int i = 0; i < count; ++i) {
                if (table[i] || !bank[i].fileName) continue;
                const std::string base = SplitPath(bank[i].fileName).fileName;
                std::vector<uint8_t> unt;
                if (!WriteUnt(SingleRecordModel(PlainMaterial(base + "_skin", 0.5f, 0.5f, 0.5f),
                                                {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2, 0}}),
                              &unt))
                    std::abort();
                fuzz::WriteBytes(env.Root(), "models/units/" + base + ".unt", unt);
                if (get(i)) ++modelsLoaded;
                else ++modelsFailed;
            }
        };
        load(UnitModelBank, UnitModelTable, kUnitModelCount, GetUnitModelRef);
        load(EffectModelBank, EffectModelTable, kEffectModelCount, GetModelRef);
    }

    fuzz::SaveSessionEnv env;
    HeadlessWindowSystem windows;
    int modelsLoaded = 0;
    int modelsFailed = 0;
    int units = 0;
    int worldObjectsPlaced = 0;
    std::vector<uint8_t> bytes;
    SaveHeaderRecord header;
};

BigGame& Game() {
    static BigGame* game = new BigGame;
    return *game;
}

void Report(benchmark::State& state) {
    const SaveHeaderRecord& h = Game().header;
    state.counters["forts"] = h.fortCount;
    state.counters["units"] = h.unitCount;
    state.counters["objects"] = h.objectCount;
    state.counters["worldObjects"] = h.worldObjectCount;
    state.counters["treeItems"] = h.treeItemCount;
    state.counters["bytes"] = double(Game().bytes.size());
    state.counters["modelsLoaded"] = Game().modelsLoaded;
    state.counters["modelsFailed"] = Game().modelsFailed;
}

void BM_SaveGame(benchmark::State& state) {
    BigGame& game = Game();
    for (auto _ : state) {
        if (!SaveGame(kBenchSave)) state.SkipWithError("save failed");
    }
    (void)game;
    Report(state);
}
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMillisecond);

void BM_ScanSaveBytes(benchmark::State& state) {
    BigGame& game = Game();
    for (auto _ : state) {
        SaveContext context;
        const bool ok = ScanSaveBytes(game.bytes, context);
        benchmark::DoNotOptimize(ok);
        if (!ok) state.SkipWithError("scan refused the save");
    }
    Report(state);
}
BENCHMARK(BM_ScanSaveBytes)->Unit(benchmark::kMillisecond);

void BM_LoadGameInPlace(benchmark::State& state) {
    BigGame& game = Game();
    for (auto _ : state) {
        if (!LoadGame(kBenchSave)) state.SkipWithError("load failed");
    }
    (void)game;
    Report(state);
}
BENCHMARK(BM_LoadGameInPlace)->Unit(benchmark::kMillisecond);

// The restore alone: the running game is taken down and the scripts are
// loaded again outside the timing, then every record of the bytes is
// restored and linked.
void BM_LoadSaveBytes(benchmark::State& state) {
    BigGame& game = Game();
    for (auto _ : state) {
        state.PauseTiming();
        TearDownForInPlaceLoad(game.header);
        SaveContext context;
        if (!ScanSaveBytes(game.bytes, context)) state.SkipWithError("scan refused the save");
        CurrentSaveContext = &context;
        state.ResumeTiming();
        const bool ok = LoadSaveBytes(game.bytes, context);
        state.PauseTiming();
        CurrentSaveContext = nullptr;
        GameTimeOffset = int32_t(game.header.gameTime);
        ClockResyncFlag = 1;
        state.ResumeTiming();
        if (!ok) state.SkipWithError("restore failed");
    }
    Report(state);
}
BENCHMARK(BM_LoadSaveBytes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmora
