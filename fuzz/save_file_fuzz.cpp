// Save files: any bytes go to LoadGame in a running headless game session
// (two fortresses from design files, their AI, the mission machine), as
// the file dialog hands a file over. A file the scan refuses must leave
// the game untouched; one that passes is loaded in place with the real
// record restores (the running game's identity is set to the file's so
// that no restart is asked for), and the game then runs two frames on the
// restored objects, then saves itself again: that save must scan good (a
// file the scan accepts never puts into the game what makes its next save
// refused). A file whose scripts are not installed must be refused by the
// load whatever its bytes. Whatever a load does, a career fortress file on
// disk changes only by the load of a career game's save, and only to a
// design the saved mission's start takes as it stands (a load writes back
// no damaged one, and none from a game of another kind).
// After each input the game is put back from a save of the starting game,
// through the same in-place load.
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include <cstdio>

#include "fort/carried_design.h"
#include "platform/file/file_system.h"
#include "save_session_env.h"
#include "savegame/save_embedded_file.h"
#include "savegame/save_context.h"
#include "savegame/saved_game_scripts.h"
#include "savegame/scan_save_file.h"

namespace {

constexpr const char* kInput = "SaveGame\\input.sav";
constexpr const char* kAgain = "SaveGame\\again.sav";
constexpr int kWorldsWithScripts = 14;
constexpr int kScriptsPerWorld = 10;

// The bytes of each career fortress file on disk ("" when there is none).
std::vector<std::vector<uint8_t>> CareerFiles() {
    using namespace velmora;
    std::vector<std::vector<uint8_t>> out;
    FileSystem* files = GameFileSystem();
    for (const char* name : kCareerFortFiles) {
        std::vector<uint8_t> bytes;
        if (GameFile* file = files->OpenFile(name, "rb", __FILE__, __LINE__)) {
            if (!file->ReadAll(bytes)) bytes.clear();
            files->CloseFile(&file);
        }
        out.push_back(std::move(bytes));
    }
    return out;
}

// What a load of a file with this header may have done to them.
void CheckCareerFiles(const std::vector<std::vector<uint8_t>>& before, const velmora::SaveHeaderRecord& h) {
    using namespace velmora;
    const std::vector<std::vector<uint8_t>> after = CareerFiles();
    for (size_t i = 0; i < after.size(); ++i) {
        if (after[i] == before[i]) continue;
        if (h.gameKind != 1) {
            std::fprintf(stderr, "a load of a game of kind %d changed %s\n", int(h.gameKind), kCareerFortFiles[i]);
            std::abort();
        }
        if (!CareerStartTakesDesign(after[i], h.Mission())) {
            std::fprintf(stderr, "a load left %s that mission %d's start would not take\n", kCareerFortFiles[i],
                         int(int16_t(h.Mission())));
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmora;
    static fuzz::SaveSessionEnv* env = new fuzz::SaveSessionEnv;
    fuzz::WriteBytes(env->Root(), "SaveGame/input.sav", data, size);
    SaveContext scan;
    const bool passes = ScanSaveBytes(std::span<const uint8_t>(data, size), scan);
    const SaveHeaderRecord& h = scan.header;
    if (passes && h.world < kWorldsWithScripts && h.missionScript < kScriptsPerWorld && !h.networkGame &&
        !h.setupGame) {
        CurrentWorld = h.world;
        MissionScriptNumber = h.missionScript;
        CurrentMission = uint16_t(int16_t(int8_t(h.mission)));
        GameParameterWord = h.gameSetting;
        GameKind = h.gameKind;
        const int restarts = fuzz::SaveSessionEnv::Restarts();
        const auto careerFiles = CareerFiles();
        const bool loaded = LoadGame(kInput);
        if (fuzz::SaveSessionEnv::Restarts() != restarts) std::abort();  // the identity was the file's
        CheckCareerFiles(careerFiles, h);
        if (loaded) {
            env->Frame();
            env->Frame();
            // A save can fail for want of a file it embeds; one built must
            // pass the scan (the save would refuse to write it), and one
            // written must scan from the disk too.
            SaveContext again;
            std::vector<std::vector<uint8_t>> chunks;
            if (BuildCheckedSaveChunks(again, chunks) == SaveBuildResult::kRefusedByScan) {
                std::fprintf(stderr, "a loaded file gave a game whose save the scan refuses\n");
                std::abort();
            }
            if (SaveGame(kAgain) && !ScanSaveFile(nullptr, kAgain)) {
                std::fprintf(stderr, "a loaded file gave a save the scan refuses\n");
                std::abort();
            }
        }
        env->Restore();
        return 0;
    }
    // Refused (or of a game this session cannot run in place): the scan
    // inside LoadGame refuses it before anything is torn down.
    const int forts = CountForts(TheFortList);
    const auto careerFiles = CareerFiles();
    if (!passes && LoadGame(kInput)) std::abort();
    if (passes && !SavedGameScriptsInstalled(h) && LoadGame(kInput)) std::abort();
    if (CountForts(TheFortList) != forts) std::abort();
    // Refused: nothing written.
    if (CareerFiles() != careerFiles) std::abort();
    return 0;
}
