// The demo set's training: the start menu's TRAINING plays mission script
// 9 on world 5 whatever the mission table says. The player's fortress (the
// career's first) starts alone in the valley with a practice target that
// never fires; the lessons come one at a time on the MESSAGE page (and as
// a line over the view), each ending when the script sees the player do
// it: fly to the ore hill ahead, gather ore with the drill over it, build
// a unit from the building list, fire a cannon by the pointer, give a
// cannon its target with a jewel. The training ends when all are done.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace velmora::demo {

inline constexpr int kDemoTrainingWorld = 5;
inline constexpr int kDemoTrainingScript = 9;

struct TrainingLesson {
    const char* words;  // what the MESSAGE page says while the lesson runs
    const char* done;   // the line over the view when it is done
};
inline constexpr int kTrainingLessonCount = 5;
extern const TrainingLesson kTrainingLessons[kTrainingLessonCount];
inline constexpr const char* kTrainingDoneWords = "TRAINING DONE: YOU KNOW WHAT A COMMANDER NEEDS";

// The ore the gathering lesson asks for.
inline constexpr int kTrainingOre = 50;
// How near the ore hill the flying lesson asks the fortress to come.
inline constexpr float kTrainingHillReach = 80.0f;

// The words the MESSAGE page shows during lesson `lesson` (0-based).
std::string TrainingLessonPage(int lesson);

// The script's own variable holding the lesson the player is at (0-based;
// kTrainingLessonCount once all are done).
inline constexpr uint16_t kTrainingLessonVariable = 30;

// The training's script and layers, and the practice target's design.
void AddDemoTraining(std::map<std::string, std::vector<uint8_t>>& files);

// The practice target's design name.
inline constexpr const char* kTrainingTargetDesign = "career_target";

}  // namespace velmora::demo
