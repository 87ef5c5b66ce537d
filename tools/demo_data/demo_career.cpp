/*
 * Fills the set's file map with the career: each mission's script, layers and optional film, then
 * the shared designs and score art. The mission's table row leads to its world's row, which gives
 * the folders.
 */
#include "demo_career.h"
#include "demo_career_designs.h"
#include "demo_career_script.h"
#include "demo_career_table.h"
#include "demo_videos.h"
#include "demo_world.h"

#include <string>

#include "app/display_setup.h"
#include "game/mission_table.h"
#include "render/palette/world_table.h"
#include "support/score_screen_fixture.h"

namespace velmora::demo {

namespace {

// The films' size and length.
constexpr int kCareerFilmWidth = 320, kCareerFilmHeight = 200, kCareerFilmFrames = 24;

}  // namespace

void AddDemoCareer(std::map<std::string, std::vector<uint8_t>>& files) {
    for (const CareerMission& m : CareerMissions()) {
        const MissionTableRow& row = MissionTable[m.mission];
        const WorldTableRow& world = WorldTable[row.world];
        // File names carry the row's script number, not the mission index; two missions sharing
        // script folder and number would leave only the later script.
        const std::string number = std::to_string(row.scriptNumber);
        files[SetPathOf(world.aiScriptFolder) + "/mission" + number + ".bin"] = CareerMissionScript(m);
        AddMissionLayers(world, "mission" + number, "point" + number, CareerPlaces(m), files);
        // With an empty name the key would be the bare movie folder, so such missions add no clip.
        if (!m.movie.empty())
            files[SetPathOf(kMovieDir) + m.movie] =
                ShapesClip(m.mission, kCareerFilmWidth, kCareerFilmHeight, kCareerFilmFrames);
    }
    AddCareerDesigns(files);
    // The score screen's backgrounds.
    files["rdata/ScoreArt.blk"] = test::ScoreArtBlock();
}

}  // namespace velmora::demo
