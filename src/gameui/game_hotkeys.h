// The in-game hotkeys, the digit-key unit groups and the mission restart
// that F5 asks for.
#pragma once

#include <cstdint>

namespace velmora {

struct Fort;
struct MovingObject;
class PlayerView;

// The digit keys: Ctrl stores the selected units as group d, the key alone
// selects exactly the units of group d.
void HandleGroupKeys();
// Tears the mission down to its start and runs its first two entries again.
void RestartMission();
// Releases every object of a chain from `first` on (null: nothing).
void ReleaseMovingObjects(MovingObject* first);
// The fortress the view follows (null when none or no view).
Fort* GetCameraFortress(const PlayerView* view);

}  // namespace velmora
