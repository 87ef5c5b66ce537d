// A program without display, files or devices for the application frame's
// tests: headless window system, scripted message boxes, a fake system,
// manual clock, registry and lock files in a fresh folder.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/display_link.h"
#include "host/system/host_window.h"
#include "host/system/system_services.h"
#include "platform/base/clock.h"
#include "support/menu_file_writer.h"
#include "support/scrub_writer.h"
#include "support/sound_bank_writer.h"

namespace velmora {

class FakeSystem : public HostSystemServices {
public:
    bool AcquireInstanceGuard(const char* name) override {
        ++guardRequests;
        return lock.Acquire(name);
    }
    void ReleaseInstanceGuard() override { lock.Release(); }
    bool CurrentDirectoryIsCdRom() override { return cdRom; }
    std::string WindowsDirectory() override { return windowsDirectory; }
    std::string CurrentDirectory() override { return currentDirectory; }
    int DesktopColourBits() override { return colourBits; }
    uint64_t AvailablePageFileBytes() override { return pageFile; }
    bool RaiseProcessPriority() override {
        ++priorityRequests;
        return false;
    }
    bool MakeFolder(const std::string& path) override {
        folders.push_back(path);
        return true;
    }

    SingleInstanceLock lock;
    int guardRequests = 0;
    bool cdRom = false;
    std::string windowsDirectory = "C:\\WINDOWS";
    std::string currentDirectory = "/games/velmora";
    int colourBits = 24;
    uint64_t pageFile = uint64_t(4) << 30;
    int priorityRequests = 0;
    std::vector<std::string> folders;
};

// A display without a framework behind it: the facts the frame reads and
// counters of what it asked, installed in the frame's port table.
struct FakeDisplayState {
    DisplayFacts facts;
    std::vector<PresentRect> dirtyThisFrame;
    std::vector<PresentRect> dirtyLastFrame;
    int backBufferBits = 16;
    // The device created next offers a texture format without a palette.
    bool trueColourTextures = true;
    bool failCreate = false;
    int creates = 0;
    int cleanups = 0;
    // Back clippers attached, and the request of the last creation.
    int clippersAttached = 0;
    DisplayRequest lastRequest;
    int shows = 0;
};
extern FakeDisplayState FakeDisplay;
void InstallFakeDisplay();

struct BoxSeen {
    std::string text;
    std::string caption;
    uint32_t flags;
};

// The data start-up needs in rdata (which must exist): a menu file and the
// string-list file with pages 0 to 3 (a missing one is fatal), and beside
// rdata the shell's sound bank, without samples (a missing bank is fatal).
// False when a file cannot be written.
inline bool WriteStartUpData(const std::string& rdata) {
    test::MenuFileWriter menu;
    const int screen = menu.AddScreen(0, 0, 400, 300);
    menu.AddElement(screen, test::LabelRecord(test::MenuPrefix{0, 120, 100, 0}, "OPTIONS"));
    const std::vector<uint8_t> menuBytes = menu.Bytes();
    FILE* f = std::fopen((rdata + "/menu.bin").c_str(), "wb");
    if (!f) return false;
    const bool menuWritten = std::fwrite(menuBytes.data(), 1, menuBytes.size(), f) == menuBytes.size();
    std::fclose(f);
    if (!menuWritten) return false;
    test::ScrubWriter scrub;
    for (int page = 0; page < 4; ++page) scrub.AddPage(test::StringListPage({{"text"}}));
    const std::vector<uint8_t> bytes = scrub.Bytes();
    f = std::fopen((rdata + "/scrub.bin").c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    std::fclose(f);
    if (!written) return false;
    const std::string sound = rdata + "/../sound";
    if (mkdir(sound.c_str(), 0755) != 0 && errno != EEXIST) return false;
    const std::vector<uint8_t> bank = test::MakeSoundBank(test::BankSpec{});
    f = std::fopen((sound + "/shell.bin").c_str(), "wb");
    if (!f) return false;
    const bool bankWritten = std::fwrite(bank.data(), 1, bank.size(), f) == bank.size();
    std::fclose(f);
    return bankWritten;
}

class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Answers the next boxes in this order (then the first button).
    void ScriptAnswers(std::vector<int> answers) { answers_ = std::move(answers); }
    // Death tests read the child's standard error themselves.
    void StopCapturingStderr() {
        if (capturing_) ::testing::internal::GetCapturedStderr();
        capturing_ = false;
    }
    // Creates the main window and the display as start-up does.
    void CreateWindowAndDisplay();

    HeadlessWindowSystem windows_;
    FakeSystem system_;
    ManualClock clock_;
    std::vector<BoxSeen> boxes_;
    std::vector<int> answers_;
    std::string dir_;
    std::string oldRuntimeDir_;
    bool hadRuntimeDir_ = false;
    bool capturing_ = false;
};

}  // namespace velmora
