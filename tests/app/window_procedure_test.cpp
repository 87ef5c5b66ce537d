/*
 * Sends messages straight to MainWndProc and checks its return values and the global state it
 * changes: the wheel count, the pointer position, the window handle and the quit flag. Recording
 * handlers show which key and mouse messages are passed on. The fixture creates the window and
 * display first, because Send addresses App.mainWindow and the wheel and autoplay message numbers
 * are read from App.
 */
#include "app/window_procedure.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/app_state.h"
#include "platform/input/game_keys.h"
#include "app_fixture.h"

namespace velmora {
namespace {

std::vector<uint32_t> g_keys;
std::vector<uint32_t> g_mice;
// Returns 1 so that the 0 expected from Send in the key test shows the handler's result is not
// passed back.
int64_t KeyHandler(uint32_t message, uint64_t, int64_t) {
    g_keys.push_back(message);
    return 1;
}
int64_t MouseHandler(uint32_t message, uint64_t, int64_t) {
    g_mice.push_back(message);
    return 1;
}

class WindowProcedureTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        CreateWindowAndDisplay();
        g_keys.clear();
        g_mice.clear();
    }
    int64_t Send(uint32_t message, uint64_t wParam = 0, int64_t lParam = 0) {
        return MainWndProc(App.mainWindow, message, wParam, lParam);
    }
};

TEST_F(WindowProcedureTest, OnlyWholeWheelStepsCount) {
    struct Case {
        int32_t delta;
        int32_t change;
    };
    // Only a delta of exactly 120 either way counts, and the sign is reversed: 120 takes the count
    // from 10 to 9, -120 to 11. Larger multiples such as 240 or -360 change nothing.
    const Case cases[] = {{120, -1}, {-120, 1}, {240, 0}, {-240, 0}, {119, 0}, {0, 0}, {121, 0}, {-360, 0}};
    for (const Case& c : cases) {
        WheelCount = 10;
        Send(App.wheelMessage, uint64_t(int64_t(c.delta)));
        EXPECT_EQ(WheelCount, 10 + c.change) << c.delta;
    }
    // The low 32 bits carry the delta, however the word was widened.
    WheelCount = 0;
    // 0xFFFFFF88 is -120 as a signed 32-bit number. Here the upper half of the 64-bit word is
    // zero, while the casts in the loop above fill it with the sign.
    Send(App.wheelMessage, 0xFFFFFF88u);
    EXPECT_EQ(WheelCount, 1);
}

TEST_F(WindowProcedureTest, AutoPlayIsRefusedAndCloseDoesNotCloseTheWindow) {
    EXPECT_EQ(Send(App.autoPlayMessage), 1);
    EXPECT_EQ(Send(kMsgClose), 0);
    EXPECT_TRUE(windows_.WindowExists(App.mainWindow));
    // A close message leaves the program running, unlike the destroy message, which sets quit to
    // 1.
    EXPECT_EQ(App.quit, 0);
}

TEST_F(WindowProcedureTest, KeyAndMouseMessagesReachTheirHandlersButDoubleClicksDoNot) {
    SetKeyMessageHandler(KeyHandler);
    SetMouseMessageHandler(MouseHandler);
    for (uint32_t m : {kMsgKeyDown, kMsgChar, kMsgSysKeyDown, kMsgKeyUp}) EXPECT_EQ(Send(m, 65, 1), 0);
    for (uint32_t m : {kMsgMouseMove, kMsgLButtonDown, kMsgLButtonDblClk, kMsgLButtonUp, kMsgRButtonDown,
                       kMsgRButtonDblClk, kMsgRButtonUp, kMsgMButtonDown, kMsgMButtonUp}) {
        Send(m, 0, PackPoint(3, 4));
    }
    // Key-up is missing from the list although it was sent: it also returns 0 but does not reach
    // the handler.
    EXPECT_EQ(g_keys, (std::vector<uint32_t>{kMsgKeyDown, kMsgChar, kMsgSysKeyDown}));
    EXPECT_EQ(g_mice, (std::vector<uint32_t>{kMsgMouseMove, kMsgLButtonDown, kMsgLButtonUp, kMsgRButtonDown,
                                             kMsgRButtonUp, kMsgMButtonDown, kMsgMButtonUp}));
}

// The game's pointer follows the window whatever handler takes the
// message: a game or the builder entered from the shell starts with the
// cursor where the pointer is.
TEST_F(WindowProcedureTest, ThePointerIsFollowedUnderEveryHandler) {
    GameMousePos.x = 0, GameMousePos.y = 0;
    SetMouseMessageHandler(MouseHandler);  // as the shell's own handler
    Send(kMsgMouseMove, 0, PackPoint(260, 415));
    EXPECT_EQ(GameMousePos.x.load(), 260);
    EXPECT_EQ(GameMousePos.y.load(), 415);
    // With no handler installed the position must still be updated, so the tracking cannot live in
    // a handler.
    SetMouseMessageHandler(nullptr);
    Send(kMsgLButtonDown, 0, PackPoint(12, 34));
    EXPECT_EQ(GameMousePos.x.load(), 12);
    EXPECT_EQ(GameMousePos.y.load(), 34);
    GameMousePos.x = 0, GameMousePos.y = 0;
}

TEST_F(WindowProcedureTest, PaintGoesToThePaintHandlerWhenInstalled) {
    // Without a paint handler the procedure answers 1; once one is installed, its own result, 7
    // here, is returned.
    EXPECT_EQ(Send(kMsgPaint), 1);
    // Static so that the lambda can count without a capture, and set to 0 separately because the
    // initialiser runs only once per process.
    static int painted = 0;
    painted = 0;
    SetPaintHandler([](WindowHandle) -> int64_t {
        ++painted;
        return 7;
    });
    EXPECT_EQ(Send(kMsgPaint), 7);
    EXPECT_EQ(painted, 1);
}

TEST_F(WindowProcedureTest, DestroyClearsTheWindowAndShutsDown) {
    Send(kMsgDestroy);
    EXPECT_EQ(App.mainWindow, 0u);
    EXPECT_EQ(App.quit, 1);
}

}  // namespace
}  // namespace velmora
