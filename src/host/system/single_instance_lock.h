// The guard that lets one copy of the program run at a time: an exclusive
// flock on a file named after the guard's name, in $XDG_RUNTIME_DIR (else
// /tmp, with the user id in the name so that users do not block each other).
// The lock goes with the process, so a crashed copy never blocks the next.
// The holder writes its process id into the file, so that a copy refused
// can tell the player which copy runs.
#pragma once

#include <string>

namespace velmora {

class SingleInstanceLock {
public:
    SingleInstanceLock() = default;
    ~SingleInstanceLock() { Release(); }
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // True when this object now holds the guard; false when another holder
    // (another copy of the program) has it. A lock file that cannot be made
    // at all does not stop the program: that counts as held.
    bool Acquire(const std::string& name);
    void Release();
    bool held() const { return fd_ >= 0 || heldWithoutFile_; }

    // Where the lock file of the name lies.
    static std::string LockFilePath(const std::string& name);
    // The process id the holder of the name's guard wrote, 0 when none can
    // be read.
    static long HolderPid(const std::string& name);
    // What a refused copy tells the player: which lock is held, by which
    // process, and how to find it.
    static std::string RefusalText(const std::string& name);

private:
    int fd_ = -1;
    bool heldWithoutFile_ = false;
};

}  // namespace velmora
