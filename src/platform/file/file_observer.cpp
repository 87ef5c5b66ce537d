#include "platform/file/file_observer.h"

#include <mutex>

#include "platform/file/game_file.h"

namespace velmora {
namespace {

// The observer tables are process-wide: loaders notify them without knowing
// which file system opened their file. The lock lets the streaming thread
// notify while the main thread registers.
struct ObserverTables {
    std::mutex lock;
    FileObserver* read[kMaxFileObservers] = {};
    FileObserver* write[kMaxFileObservers] = {};
};

ObserverTables& Tables() {
    static ObserverTables tables;
    return tables;
}

void Notify(FileObserver* const (&table)[kMaxFileObservers], int direction,
            const GameFile* file, long bytes) {
    if (!file) return;
    FileObserver* snapshot[kMaxFileObservers];
    {
        std::lock_guard<std::mutex> guard(Tables().lock);
        for (int i = 0; i < kMaxFileObservers; ++i) snapshot[i] = table[i];
    }
    for (FileObserver* observer : snapshot) {
        if (observer) observer->OnFileData(direction, file->Name(), bytes);
    }
}

}  // namespace

void AddFileObserver(FileObserver* observer) {
    if (!observer) return;
    std::lock_guard<std::mutex> guard(Tables().lock);
    for (FileObserver*& slot : Tables().read) {
        if (!slot) {
            slot = observer;
            return;
        }
    }
}

void RemoveFileObserver(FileObserver* observer) {
    if (!observer) return;
    std::lock_guard<std::mutex> guard(Tables().lock);
    for (FileObserver*& slot : Tables().read) {
        if (slot == observer) slot = nullptr;
    }
}

void NotifyFileRead(const GameFile* file, long bytes) { Notify(Tables().read, 1, file, bytes); }

void NotifyFileWrite(const GameFile* file, long bytes) { Notify(Tables().write, 0, file, bytes); }

}  // namespace velmora
