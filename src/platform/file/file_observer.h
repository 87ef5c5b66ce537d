// Observers of file reads and writes.
//
// Loaders call NotifyFileRead after every read and writers NotifyFileWrite
// after every write; the mission loading meter counts progress this way and
// another observer keeps the network session serviced during long loads.
// The tables are process-wide because the notifications come from every
// loader of the game, whichever file system opened the file.
#pragma once

namespace velmora {

class GameFile;

class FileObserver {
public:
    virtual ~FileObserver() = default;
    // direction: 1 read, 0 write; name: the file's name as opened.
    virtual void OnFileData(int direction, const char* name, long bytes) = 0;
};

constexpr int kMaxFileObservers = 4;

// Stores the observer in the first free read slot; ignored when all four
// are taken.
void AddFileObserver(FileObserver* observer);
// Clears the read slot that holds the observer.
void RemoveFileObserver(FileObserver* observer);

// Calls every registered observer, in slot order, with the file's name. A
// null file is ignored.
void NotifyFileRead(const GameFile* file, long bytes);
// No operation fills the write table, so write notifications reach nobody.
void NotifyFileWrite(const GameFile* file, long bytes);

}  // namespace velmora
