// Seeds of fuzz_world_load: the small world of every kind of object as the
// writers make it (no caches yet), and the same folder after a load, with
// every cache the load wrote.
#include "file_bundle.h"
#include "world_fuzz_env.h"

int main(int argc, char** argv) {
    using namespace velmora;
    fuzz::SeedFolder seeds(argc, argv);
    const std::vector<fuzz::BundledFile> fresh = fuzz::SeedWorldFiles();
    seeds.Add("world_fresh.bundle", fuzz::PackBundle(fresh));
    {
        fuzz::WorldFuzzEnv env;
        fuzz::WriteBundleInto(env.WorldFolder(), fresh);
        env.LoadTheWorld();
        env.ReleaseWorld();
        seeds.Add("world_cached.bundle", fuzz::PackBundle(fuzz::FilesOfFolder(env.WorldFolder())));
    }
    return seeds.Finish();
}
