// A peer program started by a multi-process test: its standard output goes
// to a file, every wait has a deadline, and a program still running when the
// deadline passes (or when the test ends early) is killed.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace velmora::test {

class TempDir;

// A folder of its own for one peer program (its registry, its game files):
// dir/name, created.
std::string PeerFolder(const TempDir& dir, const std::string& name);

class PeerProcess {
public:
    // The status of a program killed at its deadline.
    static constexpr int kKilledAtDeadline = -2;

    PeerProcess() = default;
    // Starts program with args (argv[0] is the program itself), its standard
    // output written to outputPath. Started() is false when it could not
    // start.
    PeerProcess(const std::string& program, const std::string& outputPath, std::vector<std::string> args);
    ~PeerProcess();
    PeerProcess(PeerProcess&& other) noexcept;
    PeerProcess& operator=(PeerProcess&& other) noexcept;
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    bool Started() const { return started_; }
    bool Running() const { return pid_ > 0; }
    // The exit code; 128 + the signal when a signal ended it;
    // kKilledAtDeadline; -1 while it runs or when it never started.
    int Status() const { return status_; }
    const std::string& OutputPath() const { return outputPath_; }
    // Everything the program has written so far.
    std::string Output() const;

    // Collects the exit status, killing the program when it still runs
    // after timeoutMs.
    void Finish(int timeoutMs);
    // Waits until the output holds the text; false when the program ended
    // without it or the time ran out (the program is left running).
    bool WaitForText(const std::string& text, int timeoutMs);

    // Collects every program's exit status within one deadline of timeoutMs
    // for them all; the ones still running then are killed.
    static void FinishAll(const std::vector<PeerProcess*>& peers, int timeoutMs);

private:
    // Collects the status if the program has ended.
    bool Reap();
    void Kill();

    pid_t pid_ = -1;
    bool started_ = false;
    int status_ = -1;
    std::string outputPath_;
};

}  // namespace velmora::test
