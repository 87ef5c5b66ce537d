// Seeds of the save-file fuzz target: a minimal good file from the test
// writer and the same cut inside a chunk; and saves the game itself makes
// of the running game the target loads into (two fortresses with their
// command units and a unit each, the second's shells in flight at the
// first: two that come down on it and one that ends in the air at its
// lifetime, a few frames after a load; their AI machines, the mission
// machine, the views, the selection tree and the embedded career fortress
// file), as made and four frames later.
#include "fuzz_support.h"
#include "save_session_env.h"
#include "support/save_file_writer.h"

int main(int argc, char** argv) {
    velmora::fuzz::SeedFolder seeds(argc, argv);
    using namespace velmora::test;
    seeds.Add("save_minimal.sav", MinimalSaveFile());
    SaveFileWriter w;
    w.Header(SaveHeaderFields{}).Script().Blocks(0).End();
    w.Truncate(40);
    seeds.Add("save_cut.sav", w.Bytes());
    {
        velmora::fuzz::SaveSessionEnv env;
        seeds.Add("save_game.sav", env.Base());
        for (int frame = 0; frame < 4; ++frame) env.Frame();
        if (!velmora::SaveGame("SaveGame\\later.sav")) return 1;
        seeds.Add("save_game_later.sav", env.ReadFile("SaveGame\\later.sav"));
    }
    return seeds.Finish();
}
