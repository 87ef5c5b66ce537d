// What the save machinery needs of layers above it or of the disk, as
// replaceable routines: where a save's bytes go, restarting the game
// session for a save of another world or mission, ending a game whose
// restore failed after the running game was torn down, and the modal box
// for a refused file. The defaults write through the file layer and do
// nothing else; the application installs the real ones.
#pragma once

namespace velmora {

class GameFile;

struct SaveGameServices {
    // Opens a file for writing (mode "wb"); null when it cannot be made.
    GameFile* (*openOutput)(const char* name) = nullptr;
    // Fades the music, shuts the session down and starts it again (the
    // start restores SavePath while SavedGameFlag is set), then restarts
    // the music and rebuilds the wind field and the weather.
    void (*restartSession)() = nullptr;
    // Ends the running game to the front end showing the message.
    void (*endGameToFrontEnd)(const char* message) = nullptr;
    // Shows a message in the modal box.
    void (*showMessage)(const char* message) = nullptr;
};

SaveGameServices DefaultSaveGameServices();
extern SaveGameServices TheSaveGameServices;

}  // namespace velmora
