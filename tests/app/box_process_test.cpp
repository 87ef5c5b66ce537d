// The program's own box process where SDL cannot show a box (no X server
// for SDL's box, the video driver SDL's dummy, which has none): the box
// process draws the box in a window of its own, which shows the box's
// picture, and closes it as cancelled when a terminate request comes.
// The dummy driver keeps each picture put on a window as a bitmap file in
// the current folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/display/bmp_reader.h"
#include "host/system/message_box.h"
#include "host/system/message_box_picture.h"
#include "host/system/message_box_process.h"
#include "host/system/terminate_signal.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace velmora {
namespace {

// The first picture file the box's window left in the folder, once written
// whole; empty when none came within the time.
std::string FirstPicture(const std::string& folder, const std::atomic<bool>& answered) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until && !answered) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            if (entry.path().extension() != ".bmp") continue;
            // Written by the box process: wait until its size holds.
            uintmax_t size = 0, before = 1;
            while (size != before) {
                before = size;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                size = std::filesystem::file_size(entry.path(), ec);
            }
            return entry.path().string();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return {};
}

class CurrentFolder {
public:
    explicit CurrentFolder(const std::string& path) : before_(std::filesystem::current_path()) {
        std::filesystem::current_path(path);
    }
    ~CurrentFolder() { std::filesystem::current_path(before_); }

private:
    std::filesystem::path before_;
};

TEST(BoxProcess, WhereSdlShowsNoBoxTheProgramDrawsItsOwnAndATerminateRequestClosesIt) {
    test::TempDir folder;
    ASSERT_FALSE(folder.Path().empty());
    ScopedEnv env;
    env.Set("SDL_VIDEODRIVER", "dummy");
    env.Set("SDL_VIDEO_DUMMY_SAVE_FRAMES", "1");
    env.Set("DISPLAY", nullptr);
    env.Set("WAYLAND_DISPLAY", nullptr);
    CurrentFolder here(folder.Path());
    TakeHostTerminateRequest();
    TerminateSignalCatcher signals;
    SetMessageBoxProgram(VELMORA_PROGRAM);

    const char* text = "Cannot find ..\\rdata\\menu.bin\r\n";
    const uint32_t flags = kMbYesNo | kMbDefButton2;
    std::atomic<bool> answered = false;
    std::string picture;
    // The player reads the box; then Ctrl+C comes.
    std::thread reader([&] {
        picture = FirstPicture(folder.Path(), answered);
        if (!picture.empty()) raise(SIGTERM);
    });
    int answer = 0;
    const bool shown = AskInMessageBoxProcess(text, text, flags, &answer);
    answered = true;
    reader.join();
    SetMessageBoxProgram("");
    EXPECT_TRUE(TakeHostTerminateRequest()) << "the request stays for the message queue";

    ASSERT_FALSE(picture.empty()) << "the box process showed no window";
    EXPECT_TRUE(shown);
    EXPECT_EQ(answer, kIdNo) << "closed as cancelled";
    std::string error;
    const std::optional<DecodedBitmap> seen = ReadBmpFile(picture, &error);
    ASSERT_TRUE(seen) << error;
    // The window shows the box's picture, the default button (No) framed.
    const MessageBoxLayout layout = LayOutMessageBox(text, text, flags, 600);
    ASSERT_EQ(seen->width, layout.width);
    ASSERT_EQ(seen->height, layout.height);
    std::vector<uint32_t> expected(size_t(layout.width) * size_t(layout.height));
    PaintMessageBox(layout, 1, -1, expected.data(), layout.width);
    int differing = 0;
    for (size_t i = 0; i < expected.size(); ++i) differing += seen->pixels[i] != expected[i];
    EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace velmora
