// Seeds of the save-file fuzz target: a minimal good file, one with two
// fortresses, units, objects, an embedded file and a route, and one cut
// inside a chunk; and a save of the running game the target loads into
// (two fortresses with their units and AI machines, the mission machine,
// the views and the selection tree).
#include "fuzz_support.h"
#include "save_session_env.h"
#include "support/save_file_writer.h"

int main(int argc, char** argv) {
    velmora::fuzz::SeedFolder seeds(argc, argv);
    using namespace velmora::test;
    seeds.Add("save_minimal.sav", MinimalSaveFile());
    SaveHeaderFields h;
    h.forts = 2;
    h.units = 2;
    h.objects = 3;
    SaveFileWriter w;
    w.Header(h).Script().Records(2, 1, 0).Records(3, 2, 0).Records(7, 1, 0).Records(2, 1, 1);
    w.Records(5, 1, 1).Records(4, 1, 2).Blocks(1).Embedded("CFD\\CFF0", {1, 2, 3});
    w.Route(64, 2, {0.0f, 0.5f, -1.0f, -1.0f, 0.25f, 1.0f, -1.0f, -1.0f}).End();
    seeds.Add("save_full.sav", w.Bytes());
    w.Truncate(40);
    seeds.Add("save_cut.sav", w.Bytes());
    {
        velmora::fuzz::SaveSessionEnv env;
        seeds.Add("save_game.sav", env.Base());
    }
    return seeds.Finish();
}
