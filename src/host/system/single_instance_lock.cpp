/*
 * Guards against a second copy with a non-blocking exclusive flock on a file. Acquire opens the
 * file, locks it and only then writes the process id, which HolderPid reads back for RefusalText.
 * They meet at the same file only when given the same name, since each gets its path from
 * LockFilePath.
 */
#include "host/system/single_instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace velmora {

std::string SingleInstanceLock::LockFilePath(const std::string& name) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // A relative or empty value is passed over, as it would make the path depend on the current
    // directory.
    if (runtime && runtime[0] == '/') return std::string(runtime) + "/" + name + ".lock";
    return "/tmp/" + name + "-" + std::to_string(unsigned(getuid())) + ".lock";
}

bool SingleInstanceLock::Acquire(const std::string& name) {
    if (held()) return true;
    std::string path = LockFilePath(name);
    // No O_TRUNC here: the lock is not yet taken, and truncating would wipe the running holder's
    // id. O_CLOEXEC keeps an exec'd child from inheriting the descriptor and with it the lock.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::fprintf(stderr, "Velmora: cannot open the lock file %s; not guarding against a second copy.\n",
                     path.c_str());
        heldWithoutFile_ = true;
        return true;
    }
    int result;
    do {
        result = flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        close(fd);
        return false;
    }
    fd_ = fd;
    // The holder's id, for a copy refused later; the guard holds without it.
    const std::string pid = std::to_string(long(getpid())) + "\n";
    if (ftruncate(fd, 0) != 0 || pwrite(fd, pid.data(), pid.size(), 0) != ssize_t(pid.size()))
        std::fprintf(stderr, "Velmora: cannot write the process id into the lock file %s.\n", path.c_str());
    return true;
}

long SingleInstanceLock::HolderPid(const std::string& name) {
    const std::string path = LockFilePath(name);
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[32] = {};
    const ssize_t got = read(fd, text, sizeof text - 1);
    close(fd);
    if (got <= 0) return 0;
    char* end = nullptr;
    const long pid = std::strtol(text, &end, 10);
    // "1234\n" gives 1234; "12x", an empty number or a negative one gives 0, and RefusalText then
    // suggests pgrep instead.
    return end != text && (*end == '\n' || *end == '\0') && pid > 0 ? pid : 0;
}

std::string SingleInstanceLock::RefusalText(const std::string& name) {
    const std::string path = LockFilePath(name);
    const long pid = HolderPid(name);
    std::string text = "Velmora: another copy of the game is running for this user and holds the lock " + path;
    if (pid > 0) {
        const std::string id = std::to_string(pid);
        text += " (process " + id + "); only one copy runs at a time. Find it with \"ps -p " + id +
                "\", or end it with \"kill " + id + "\".";
    } else {
        text += "; only one copy runs at a time. Find it with \"pgrep -a velmora\".";
    }
    return text + "\n";
}

void SingleInstanceLock::Release() {
    // Resetting fd_ makes a repeated call, such as the destructor's, harmless.
    if (fd_ >= 0) {
        flock(fd_, LOCK_UN);
        close(fd_);
        fd_ = -1;
    }
    heldWithoutFile_ = false;
}

}  // namespace velmora
