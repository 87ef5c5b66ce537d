/*
 * Starts a program with its output redirected to a file and collects its exit status by polling.
 * The methods share pid_, which is positive only while a child is still to be collected; Reap and
 * Kill set it back to -1 and record status_. Moving hands the pid over, so one object at a time
 * owns the child.
 */
#include "support/peer_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <utility>

#include "support/temp_dir.h"

extern char** environ;

namespace velmora::test {
namespace {

using Steady = std::chrono::steady_clock;

// How often a wait looks at the program again.
constexpr std::chrono::milliseconds kPollInterval(10);

Steady::time_point Deadline(int timeoutMs) { return Steady::now() + std::chrono::milliseconds(timeoutMs); }

}  // namespace

std::string PeerFolder(const TempDir& dir, const std::string& name) {
    const std::string folder = dir.File(name);
    std::filesystem::create_directories(folder);
    return folder;
}

PeerProcess::PeerProcess(const std::string& program, const std::string& outputPath, std::vector<std::string> args)
    : outputPath_(outputPath) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Truncating drops the output of an earlier run, which WaitForText could otherwise match.
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not change from here until the spawn.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0 && pid > 0) {
        pid_ = pid;
        started_ = true;
    }
    posix_spawn_file_actions_destroy(&actions);
}

PeerProcess::~PeerProcess() {
    if (Running()) Kill();
}

PeerProcess::PeerProcess(PeerProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      started_(std::exchange(other.started_, false)),
      status_(std::exchange(other.status_, -1)),
      outputPath_(std::move(other.outputPath_)) {}

PeerProcess& PeerProcess::operator=(PeerProcess&& other) noexcept {
    if (this != &other) {
        // The child held so far has to go first, since its pid is overwritten below.
        if (Running()) Kill();
        pid_ = std::exchange(other.pid_, -1);
        started_ = std::exchange(other.started_, false);
        status_ = std::exchange(other.status_, -1);
        outputPath_ = std::move(other.outputPath_);
    }
    return *this;
}

std::string PeerProcess::Output() const {
    std::ifstream in(outputPath_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool PeerProcess::Reap() {
    if (!Running()) return true;
    int status = 0;
    // With WNOHANG the call returns 0 while the child still runs.
    if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
    // Exit code 3 gives 3; an end by signal 9 gives 137.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    pid_ = -1;
    return true;
}

// Call only while Running(): kill with pid -1 would signal every process the user may signal. The
// blocking waitpid leaves no zombie behind.
void PeerProcess::Kill() {
    int status = 0;
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
    status_ = kKilledAtDeadline;
    pid_ = -1;
}

void PeerProcess::Finish(int timeoutMs) { FinishAll({this}, timeoutMs); }

void PeerProcess::FinishAll(const std::vector<PeerProcess*>& peers, int timeoutMs) {
    const auto end = Deadline(timeoutMs);
    for (PeerProcess* p : peers) {
        // Reap comes before the time check, so a peer that has already ended keeps its own status
        // even if an earlier one used up the shared time.
        while (!p->Reap()) {
            if (Steady::now() >= end) {
                p->Kill();
                break;
            }
            std::this_thread::sleep_for(kPollInterval);
        }
    }
}

bool PeerProcess::WaitForText(const std::string& text, int timeoutMs) {
    const auto end = Deadline(timeoutMs);
    while (Steady::now() < end) {
        if (Output().find(text) != std::string::npos) return true;
        // The output is read again because the program may have written the text between the first
        // read and its end.
        if (Reap()) return Output().find(text) != std::string::npos;
        std::this_thread::sleep_for(kPollInterval);
    }
    return false;
}

}  // namespace velmora::test
