/*
 * Gives script tests a clean game world on a temporary folder and takes it down again. SetUp
 * mounts the folder, empties the world and swaps some script services for recorders whose entries
 * tests read through RecordedCalls. The helpers write assembled scripts to disk and load them with
 * the real loader, so a script has to be loaded before a machine is made on it. Because the game
 * state is global, TearDown clears it for the next test.
 */
#include "script_fixture.h"

#include <cstring>

#include "game/app_state.h"
#include "fort/fort_builder.h"
#include "frontend/front_end_state.h"
#include "game/game_clock.h"
#include "game/player_view.h"
#include "gameui/game_screen_gui.h"
#include "gameui/screen_interface.h"
#include "gameui/tree/menu_tree_driver.h"
#include "platform/base/game_random.h"
#include "platform/file/file_system.h"
#include "script/script_image.h"
#include "script/script_variables.h"
#include "scene/sky/world_setup.h"
#include "world/world_model.h"

namespace velmora::test {

// One record shared by the whole process, since the services are plain functions without access to
// the fixture. SetUp empties it.
ScriptCalls& RecordedCalls() {
    static ScriptCalls calls;
    return calls;
}

namespace {
// Records the request, then passes it on to the fort. A null fortName is stored as an empty text,
// and the last field tells it from a name that really is empty. The value is recorded as a float
// but passed on without its fraction: 2.7 is recorded, 2 is used.
int RecordInit(Fort* fort, const FortSpec& spec, float value, uint32_t flags) {
    RecordedCalls().inits.push_back({fort, spec.designName ? spec.designName : "", spec.x, spec.z, spec.heading,
                                     spec.team, spec.flags, spec.ownId, value,
                                     spec.fortName ? spec.fortName : "", spec.fortName != nullptr});
    // The real initialisation takes the fortress into play with its machine.
    return fort->InitFortFromSpec(spec, int32_t(value), int32_t(flags));
}
// Reports success without writing a file.
bool RecordSave(Fort* fort, const char* name) {
    RecordedCalls().saves.emplace_back(fort, name);
    return true;
}
void RecordSound(int soundClass) { RecordedCalls().sounds.push_back({soundClass, false, 0, 0, 0}); }
void RecordSoundAt(int soundClass, float x, float y, float z) {
    RecordedCalls().sounds.push_back({soundClass, true, x, y, z});
}
}  // namespace

void ScriptFixture::SetUp() {
    ASSERT_NE(FileSystem::Create(dir_.Path()), nullptr);
    // Has to name the same folder that WriteMissionFile writes to.
    SetWorldScriptFolder(".\\aiscript\\testworld");
    RecordedCalls() = {};
    // An empty world: six empty layers and no model types.
    FreeWorld();
    InitWorld();
    for (ModelType& t : ModelTypes) t = ModelType{};
    ModelTypeCount = 0;
    auto& services = TheScriptServices();
    services.initFortFromSpec = RecordInit;
    services.saveFortFile = RecordSave;
    services.playSoundClass = RecordSound;
    services.playSoundAt = RecordSoundAt;
    TheGameClock = GameClock{};
    TickIndex = 0;
    // A fixed seed makes random choices in scripts repeat from run to run.
    GameSrand(1);
    FortSpawnValue = 0.0f;
    ScriptMessageMask = 0;
    GameOver = 0;
    BuilderFlag = 0;
}

void ScriptFixture::TearDown() {
    // Forts taken into play build their selection tree; it is freed here,
    // while its forts still stand, as the session end does. Left behind, it
    // is lost when a later test in the same run puts a root of its own.
    DestroyMenuTreeRoots();
    for (auto& f : forts_) {
        // The machines go before their forts, and the pointer is cleared so that the fort is not
        // destroyed with a dangling one.
        delete f->scriptMachine;
        f->scriptMachine = nullptr;
    }
    forts_.clear();
    // The forts were built with the addresses of both lists, so the lists are reset after the
    // forts are gone.
    TheFortList = FortList{};
    TheFortFreeList = FortList{};
    MissionMachine = nullptr;
    MissionScriptImage.reset();
    AiScriptImage.reset();
    FreeWorld();
    ModelTypeCount = 0;
    Score = nullptr;
    TheGameScreenGui = nullptr;
    CurrentPlayerView = nullptr;
    TheFortBuilder = nullptr;
    SetMessageLayout(MessageLayout{});
    ResetScriptServices();
    GameOver = 0;
    BuilderFlag = 0;
    FileSystem::Destroy();
}

void ScriptFixture::WriteMissionFile(const std::vector<uint8_t>& bytes, const std::string& name) {
    dir_.Write("aiscript/testworld/" + name + ".bin", bytes);
}

void ScriptFixture::WriteAiFile(const std::vector<uint8_t>& bytes) { dir_.Write("aiscript/ai_fort/fortai.bin", bytes); }

void ScriptFixture::LoadMission(const ScriptAssembler& a, const std::string& name) {
    WriteMissionFile(a.Bytes(), name);
    // A failed assertion leaves this helper but not the test that called it, which runs on without
    // the new script.
    ASSERT_EQ(LoadMissionScript(name.c_str()), 0);
}

void ScriptFixture::LoadAi(const ScriptAssembler& a) {
    WriteAiFile(a.Bytes());
    ASSERT_EQ(LoadAiScript("fortai"), 0);
}

void ScriptFixture::LoadYieldingScripts() {
    ScriptAssembler a;
    a.Emit("yield");
    LoadMission(a);
    LoadAi(a);
}

std::unique_ptr<ScriptVM> ScriptFixture::Mission(const ScriptAssembler& a) {
    LoadMission(a);
    return std::make_unique<ScriptVM>(nullptr);
}

// Works through the free list: the new fort goes to its head and is taken from there at once, so
// forts already waiting in the pool stay there.
Fort* ScriptFixture::AddFort(float x, float z) {
    Fort* f = AddFreeFort();
    TakeFreeFort();  // the newest free fortress comes first
    f->x = x;
    f->z = z;
    f->authoritative = 1;
    return f;
}

WorldObject* ScriptFixture::PlaceWorldObject(const char* label, float x, float y, float z, float heading, int layer,
                                             uint32_t modelType) {
    WorldObject* o = TakeFreeWorldObject(layer);
    // An ASSERT cannot be used in a function that returns a value, so a missing free object is
    // reported here and the caller gets null.
    EXPECT_NE(o, nullptr);
    if (!o) return nullptr;
    PlacementRecord r;
    r.position[0] = x;
    r.position[1] = y;
    r.position[2] = z;
    r.rotation[1] = heading;
    r.layer = uint32_t(layer);
    r.modelType = modelType;
    std::strncpy(r.label, label, sizeof r.label - 1);
    o->InitFromRecord(r);
    return o;
}

void ScriptFixture::AddModelType(const char* name) {
    // The table must still have a free entry; a name longer than the field is cut.
    ModelType& t = ModelTypes[ModelTypeCount++];
    t = ModelType{};
    std::strncpy(t.name, name, sizeof t.name - 1);
}

Fort* ScriptFixture::AddFreeFort() {
    // A new fortress goes to the head of the free list.
    forts_.push_back(std::make_unique<Fort>(&TheFortList, &TheFortFreeList));
    Fort* f = forts_.back().get();
    // The index is the fort's position in forts_, which owns it. The vector holds pointers, so a
    // Fort* stays valid as more are added.
    f->index = int32_t(forts_.size() - 1);
    return f;
}

// Needs a loaded AI script. An earlier machine of this fort is deleted, so pointers to it become
// invalid; TearDown deletes the last one.
ScriptVM* ScriptFixture::GiveAiMachine(Fort* fort) {
    delete fort->scriptMachine;
    fort->scriptMachine = new ScriptVM(fort);
    return fort->scriptMachine;
}

FortUnit* ScriptFixture::AddUnit(Fort* fort, const UnitType* type, float x, float z, float hitPoints) {
    // The fortress owns the units standing on it.
    FortUnit* u = new FortUnit;
    u->fort = fort;
    u->owner = fort;
    u->type = type;
    u->cellPosition[0] = x;
    u->cellPosition[2] = z;
    u->hitPoints = hitPoints;
    // The fort must already have its unit array, whereas Units treats a missing one as empty.
    fort->units->Append(u);
    return u;
}

std::vector<FortUnit*> ScriptFixture::Units(Fort* fort) {
    std::vector<FortUnit*> units;
    for (int i = 0; fort->units && i < fort->units->count; ++i) units.push_back(static_cast<FortUnit*>(fort->units->data[i]));
    return units;
}

void ScriptFixture::SetTick(uint32_t counter, uint32_t index) {
    TheGameClock.tickCounter = counter;
    TickIndex = index;
}

}  // namespace velmora::test
