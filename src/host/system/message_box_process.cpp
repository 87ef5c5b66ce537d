#include "host/system/message_box_process.h"

#include <SDL.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "host/system/drawn_message_box.h"
#include "host/system/message_box.h"
#include "host/system/sdl_main_window.h"
#include "host/system/sdl_message_box.h"
#include "host/system/terminate_signal.h"

extern char** environ;

namespace velmora {
namespace {

// The first argument that turns the program into a box process. Arguments
// after it: the flags (decimal), the caption, the text.
constexpr const char* kBoxSwitch = "--message-box-process";

// How often the waiting program looks at the terminate request.
constexpr long kPollNanoseconds = 20L * 1000 * 1000;

// The executable that shows boxes (empty: none registered). A global: the
// program registers itself once, at the top of main, and any code may raise
// a box.
std::string g_boxProgram;

// The box process ends when the program dies without closing it: the
// death signal of the parent ends the whole group, the process SDL may
// start for the box included.
extern "C" void OnParentGone(int) { kill(0, SIGTERM); }

int ServeBox(int argc, char** argv) {
    if (argc < 5) return 0;
    struct sigaction action = {};
    action.sa_handler = OnParentGone;
    sigemptyset(&action.sa_mask);
    sigaction(SIGHUP, &action, nullptr);
    prctl(PR_SET_PDEATHSIG, SIGHUP);
    if (getppid() == 1) return 0;  // the program went before the box came
    char* end = nullptr;
    const unsigned long flags = std::strtoul(argv[2], &end, 10);
    if (!end || *end != '\0' || flags > UINT32_MAX) return 0;
    bool shown = false;
    int answer = AskSdlMessageBox(argv[4], argv[3], uint32_t(flags), nullptr, &shown);
    // Where SDL cannot show its box (on X11 it writes with the server's
    // core fonts, which a bare X server such as Xvfb lacks; some video
    // drivers have no boxes) the box is drawn in a window of its own.
    if (!shown) answer = AskDrawnMessageBox(argv[4], argv[3], uint32_t(flags), &shown);
    return shown && answer >= kIdOk && answer <= kIdNo ? answer : 0;
}

void Pause() {
    timespec pause{0, kPollNanoseconds};
    nanosleep(&pause, nullptr);
}

// Waits for the process; its exit status, or -1.
int WaitFor(pid_t pid) {
    int status = 0;
    pid_t done;
    do {
        done = waitpid(pid, &status, 0);
    } while (done < 0 && errno == EINTR);
    return done == pid ? status : -1;
}

}  // namespace

int HostServeMessageBoxProcess(int argc, char** argv) {
    if (argc >= 2 && argv[1] && std::strcmp(argv[1], kBoxSwitch) == 0) return ServeBox(argc, argv);
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length > 0) SetMessageBoxProgram(std::string(path, size_t(length)));
    return -1;
}

void SetMessageBoxProgram(const std::string& path) { g_boxProgram = path; }

bool HostHasMessageBoxProcess() { return !g_boxProgram.empty(); }

bool AskInMessageBoxProcess(const char* text, const char* caption, uint32_t flags, int* answer) {
    if (g_boxProgram.empty()) return false;
    const std::string flagText = std::to_string(flags);
    char* const arguments[] = {g_boxProgram.data(), const_cast<char*>(kBoxSwitch), const_cast<char*>(flagText.c_str()),
                               const_cast<char*>(caption), const_cast<char*>(text), nullptr};

    // The box process starts with the signals' default actions and no mask,
    // in a group of its own, so that ending it ends what it started too.
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) return false;
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGHUP);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, g_boxProgram.c_str(), nullptr, &attributes, arguments, environ);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) return false;

    DesktopInputLoan loan(HostSdlMainWindow());
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            if (!WIFEXITED(status)) return false;
            const int code = WEXITSTATUS(status);
            if (code < kIdOk || code > kIdNo) return false;
            *answer = code;
            return true;
        }
        if (done < 0 && errno != EINTR) return false;
        if (HostTerminateRequested()) {
            kill(-pid, SIGTERM);
            WaitFor(pid);
            *answer = EscapeButtonAnswer(flags);
            return true;
        }
        Pause();
    }
}

}  // namespace velmora
