// The lines over the 3D view read in every valley of the demo set: the
// goal lines the mission scripts print, the system lines (a battery's
// charge), the player's own chat and the chat of each team's colour. Each
// valley's game (the career's first mission in each valley under each of
// its skies, the training, the skirmish, and every world none of them
// plays, entered with its own waiting script under the haze) is entered
// as the program enters it: its display, its world, its script, its
// fortresses, a manual clock and one seed, the player's settings as the
// set gives them. The lines come to the message ring from their own
// producers (the script's prints, the chat log; another team's chat line
// from the ring's own entry, in that team's colour, as the chat log hands
// it on), the game's frame is drawn, and the picture on the back buffer is
// measured: every pixel of a line's glyphs against every pixel round them
// that is not text, by the relative luminance of both (WCAG: (L1 + 0.05) /
// (L2 + 0.05), the lighter over the darker). A line reads when the worst
// of those is 3 : 1 or better.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "app/app_ports.h"
#include "app/display_setup.h"
#include "app/frame_functions.h"
#include "demo_career_table.h"
#include "demo_set_files.h"
#include "demo_skirmish.h"
#include "frontend/front_end_state.h"
#include "frontend/score_screen.h"
#include "frontend/settings.h"
#include "game/app_state.h"
#include "game/game_choices.h"
#include "game/mission_table.h"
#include "game/player_view.h"
#include "game/session_display.h"
#include "game/session_fixture.h"
#include "gameui/art/gui_art.h"
#include "gameui/draw2d/clip_rect.h"
#include "gameui/draw2d/draw_primitives.h"
#include "gameui/draw2d/draw_target.h"
#include "gameui/screen_interface.h"
#include "gameui/view_size_state.h"
#include "gameui/viewport/viewport_3d.h"
#include "host/display/surface.h"
#include "host/system/host_window.h"
#include "network/chat_input.h"
#include "network/chat_log.h"
#include "platform/base/game_random.h"
#include "platform/file/file_system.h"
#include "platform/input/game_keys.h"
#include "render/framework/d3d_app.h"
#include "render/framework/current_palette.h"
#include "render/palette/world_table.h"
#include "render/math/view_matrices.h"
#include "scene/shadow/ground_quad.h"
#include "script/script_vm.h"
#include "support/fort/fort_design_files.h"
#include "support/fort/fort_texture_files.h"
#include "support/surface_picture.h"

namespace velmora::test {
namespace {

// A valley's game: a career mission, the training, the skirmish, or (for
// a world no game of the set plays) the world with its own waiting script
// under the haze's white sky.
struct ValleyGame {
    std::string name;
    int world = 0;
    int mission = kNoMission;
    bool training = false;
    bool skirmish = false;
};

// The career's first mission in each of its valleys under each of its
// skies (the mission table's world and fog), the training, the skirmish,
// and every world none of them plays.
std::vector<ValleyGame> ValleyGames() {
    std::vector<ValleyGame> games;
    std::set<std::pair<int, bool>> skies;
    std::set<int> worlds{5, 0};  // the training's and the skirmish's
    for (const demo::CareerMission& m : demo::CareerMissions()) {
        MissionTableRow row;
        if (!GetMissionTableRow(uint16_t(m.mission), &row)) continue;
        worlds.insert(row.world);
        if (skies.insert({row.world, (row.fog & 0xff) != 0}).second)
            games.push_back({"mission " + std::to_string(m.mission), row.world, m.mission, false, false});
    }
    games.push_back({"training", 5, 1, true, false});
    games.push_back({"skirmish", 0, demo::kSkirmishMission, false, true});
    for (int w = 0; w < kWorldCount; ++w)
        if (!worlds.count(w)) games.push_back({"world " + std::to_string(w), w, kNoMission, false, false});
    return games;
}

// The kinds of line over the view: the colour kind the ring takes for
// each, and how a line of the kind comes to the ring.
struct LineKind {
    const char* name;
    uint32_t colourKind;
    void (*put)();
};
// A goal line as a mission script prints it, for a valley whose script has
// said nothing yet when its game is a second old.
void PutGoalLine() { ShowGameMessage(MissionMachine, "GOAL: DESTROY THE OTHER FORTRESSES", 6); }
// A system line, as the ACTIVATE command on a charging battery gives it.
void PutSystemLine() { ChatLog::Push(-1, 0, "MISSILE BATTERY 5 IS CHARGING: 36 OF 60"); }
// The player's own chat line outside a network game, as the chat input
// gives it.
void PutOwnChat() { ChatLog::Push(0, kChatToAll, "ON MY WAY TO THE ORE HILL"); }
// Another player's chat line in his team's colour, as the chat log shows a
// line that came over the network.
template <uint32_t kTeam>
void PutTeamChat() {
    ShowGameMessage(MissionMachine, "<PLAYER>: HOLD THE PASS", kTeam);
}
constexpr LineKind kLineKinds[] = {
    {"goal", 6, PutGoalLine},           {"system", 4, PutSystemLine},       {"chat own", 5, PutOwnChat},
    {"chat team 0", 0, PutTeamChat<0>}, {"chat team 1", 1, PutTeamChat<1>}, {"chat team 2", 2, PutTeamChat<2>},
    {"chat team 3", 3, PutTeamChat<3>},
};

uint8_t ColourOf(const LineKind& kind) {
    return kind.colourKind <= 3 ? PlayerColour(kind.colourKind) : InterfaceColour(kind.colourKind);
}

double Channel(uint32_t v, uint32_t top) {
    const double c = double(v) / double(top);
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(double red, double green, double blue) { return 0.2126 * red + 0.7152 * green + 0.0722 * blue; }

// A picture of the back buffer: its pixels as the display holds them and
// the relative luminance of each (a 16-bit pixel by its 5-6-5 or 5-5-5
// fields, an 8-bit one by the display's palette).
struct Picture {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
    std::vector<double> luminance;
    std::vector<uint32_t> rgb;  // each pixel as 0xRRGGBB
};

uint32_t Rgb(uint32_t red, uint32_t green, uint32_t blue, uint32_t top) {
    auto scale = [top](uint32_t v) { return (v * 255u + top / 2) / top; };
    return scale(red) << 16 | scale(green) << 8 | scale(blue);
}

Picture ReadBackBuffer() {
    Picture p;
    D3DAppInfo* info = D3DAppGetInfo();
    SurfaceView v;
    if (!info || !info->backBuffer || Failed(info->backBuffer->LockView(&v))) return p;
    p.width = v.width, p.height = v.height;
    const bool is565 = v.format.greenMask == 0x07E0;
    for (int32_t y = 0; y < v.height; ++y)
        for (int32_t x = 0; x < v.width; ++x) {
            const uint32_t c = SurfacePixel(v, x, y);
            p.pixels.push_back(c);
            if (v.format.bitCount == 8) {
                const PaletteEntry& e = CurrentPalette[c];
                p.luminance.push_back(Luminance(Channel(e.red, 255), Channel(e.green, 255), Channel(e.blue, 255)));
                p.rgb.push_back(Rgb(e.red, e.green, e.blue, 255));
            } else if (is565) {
                p.luminance.push_back(
                    Luminance(Channel((c >> 11) & 31u, 31), Channel((c >> 5) & 63u, 63), Channel(c & 31u, 31)));
                p.rgb.push_back(Rgb((c >> 11) & 31u, 0, c & 31u, 31) | (Rgb(0, (c >> 5) & 63u, 0, 63)));
            } else {
                p.luminance.push_back(
                    Luminance(Channel((c >> 10) & 31u, 31), Channel((c >> 5) & 31u, 31), Channel(c & 31u, 31)));
                p.rgb.push_back(Rgb((c >> 10) & 31u, (c >> 5) & 31u, c & 31u, 31));
            }
        }
    info->backBuffer->Unlock();
    return p;
}

double Contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// What the picture showed of one kind of line.
struct Reading {
    int lines = 0;        // lines of the kind drawn this frame
    int textPixels = 0;   // their glyphs' pixels
    int shownPixels = 0;  // of those, pixels the picture shows in the line's colour
    double worst = 0.0;   // the lowest contrast of a glyph pixel to a pixel round it
    uint32_t colour = 0;  // the line's colour as the picture shows it, 0xRRGGBB
    uint32_t against = 0; // the pixel round it that gave the lowest contrast
    bool fromScript = false;  // the valley's script printed the lines
    bool Measured() const { return lines > 0; }
};

class LinesOverView : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        if (HasFatalFailure()) return;
        // The session's empty stand-ins for the decks' textures go: the
        // set's own are found under textures/.
        RemoveFortTextures(dir_.Path());
        for (const auto& [path, bytes] : DemoSetFiles()) {
            dir_.Write(path, bytes);
            // The set-up's copies of the skirmish slots' fortresses.
            for (int slot = 0; slot < 4; ++slot) {
                const std::string name = std::string("/") + demo::kSkirmishForts[slot];
                if (path.size() > name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0)
                    dir_.Write("CFD/CFF" + std::to_string(slot), bytes);
            }
        }
        ASSERT_TRUE(GameFileSystem()->MakeDirectory("SaveGame"));
        SetSessionDisplayReader(nullptr);
        SetGuiScreenReader(nullptr);
        ResetAppState();
        ResetAppPorts();
        // The player's settings as the set's defaults give them.
        ASSERT_EQ(LoadSettingsFile(&CurrentSettings, "Default.str"), 1);
        FrontEndSettings = CurrentSettings;
    }
    void TearDown() override {
        DrawnTextLog = nullptr;
        ClearFortDesigns();
        GameOver = 0;
        GameKind = 0;
        TrainingGameFlag = SetupGameFlag = NetworkGameFlag = 0;
        CurrentMission = kNoMission;
        SessionTest::TearDown();
        ResetAppPorts();
    }

    // The game of a valley as its start leaves it: what the career's
    // pages, the start menu's TRAINING row or the set-up hand the program.
    void ChooseGame(const ValleyGame& g) {
        DeleteScoreScreen();
        Score = new ScoreScreen;
        TrainingGameFlag = SetupGameFlag = NetworkGameFlag = 0;
        CurrentMission = int16_t(g.mission);
        GameKind = 0;
        if (g.training) {
            TrainingGameFlag = 1;
        } else if (g.skirmish) {
            SetupGameFlag = 1;
            // Four slots, each its own team: the player's and three
            // computers', the middle resources and skill.
            for (int slot = 0; slot < kScorePlayerCount; ++slot)
                Score->records[slot][kScoreTeamOffset] = slot < 4 ? uint8_t(slot) : uint8_t(255);
            Score->records[0][kScoreTeamOffset + 2] = 1;
            Score->records[0][kScoreTeamOffset + 3] = 1;
            Score->localPlayer = 0;
        } else if (g.mission != kNoMission) {
            GameKind = 1;
            for (int p = 0; p < kScorePlayerCount; ++p) {
                Score->records[p][kScoreTeamOffset] = p == 0 ? 0 : 0xFF;
                Score->records[p][kScoreInUseFlagOffset] = p == 0 ? 1 : 0;
            }
        } else {
            CurrentWorld = g.world;
            MissionScriptNumber = 0;
            WorldFogMode = 2;
        }
    }

    // One turn of the main loop, 32 ms on.
    void Turn() {
        Ports().snapshotKeyboard();
        Ports().enterMouseButtonKeys();
        Ports().snapshotMouse();
        clock_.Advance(32);
        App.frameFunction();
    }

    // A frame drawn with the lines it draws kept, and what the picture
    // shows of the lines of each colour.
    std::map<uint8_t, Reading> DrawAndRead() {
        std::vector<DrawnText> drawn;
        DrawnTextLog = &drawn;
        Turn();
        DrawnTextLog = nullptr;
        std::map<uint8_t, Reading> out;
        const Picture picture = ReadBackBuffer();
        const int32_t width = picture.width, height = picture.height;
        if (picture.pixels.empty()) return out;
        const int32_t bytes = DrawTarget.bytesPerPixel;
        const ClipRect view = ViewDestinationRect();
        std::vector<uint8_t> glyphs(size_t(width) * size_t(height) * size_t(bytes));
        auto glyphAt = [&](size_t i) {
            return bytes == 2 ? (glyphs[2 * i] | glyphs[2 * i + 1]) != 0 : glyphs[i] != 0;
        };
        for (const DrawnText& line : drawn) {
            if (line.text.empty()) continue;
            // The glyphs' pixels: the line drawn again by the interface's
            // own text routine, alone on a blank target.
            std::fill(glyphs.begin(), glyphs.end(), uint8_t(0));
            AttachDrawTarget(glyphs.data(), width * bytes, width, height);
            DrawInterfaceText(line.x, line.y, line.text.c_str(), line.colour);
            DetachDrawTargets();
            Reading& r = out[line.colour];
            if (r.lines == 0) r.worst = 1e9;
            ++r.lines;
            const uint32_t ink = bytes == 2 ? GuiPalette16[line.colour] : line.colour;
            for (int32_t y = std::max(view.top + 1, 1); y < std::min(view.bottom - 1, height - 1); ++y)
                for (int32_t x = std::max(view.left + 1, 1); x < std::min(view.right - 1, width - 1); ++x) {
                    const size_t i = size_t(y) * size_t(width) + size_t(x);
                    if (!glyphAt(i)) continue;
                    ++r.textPixels;
                    if (picture.pixels[i] == ink) {
                        ++r.shownPixels;
                        r.colour = picture.rgb[i];
                    }
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            const size_t j = size_t(y + dy) * size_t(width) + size_t(x + dx);
                            if (glyphAt(j)) continue;
                            const double c = Contrast(picture.luminance[i], picture.luminance[j]);
                            if (c < r.worst) r.worst = c, r.against = picture.rgb[j];
                        }
                }
        }
        return out;
    }

    static std::string PictureName(const ValleyGame& g, const char* what) {
        std::string name = "velmora_lines_" + g.name + "_" + what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    }

    // Enters the valley's game, lets a second of it pass, and reads the
    // lines of every kind over its view. The picture is written as
    // /tmp/<picture>.png when asked for (VELMORA_SAVE_PICTURES).
    std::map<std::string, Reading> PlayValley(const ValleyGame& g) {
        std::map<std::string, Reading> readings;
        HeadlessWindowSystem windows;
        clock_.Set(50000);
        GameSrand(uint32_t(g.world) * 7919u + uint32_t(g.mission + 1) * 31u + (g.training ? 5u : 0u));
        SetWindowSystem(&windows);
        App.mainWindow = windows.CreateMainWindow("Velmora", 640, 480, true, nullptr);
        App.fullScreen = 0;
        Use16BitTextures = 0;
        TheGroundQuadShared.heightRuleSet = false;
        TheViewSizeState = ViewSizeState{};
        ChooseGame(g);
        App.frameFunction = EnterGame;
        App.frameFunction();
        EXPECT_EQ(App.frameFunction, &GameFrame) << g.name;
        if (App.frameFunction == &GameFrame) {
            DestroyFastMouse();
            // The pointer rests over the view, below the lines.
            GameMousePos.x.store(300);
            GameMousePos.y.store(330);
            for (int i = 0; i < 30; ++i) Turn();
            // The lines the mission's script printed at its start.
            std::map<uint8_t, Reading> start = DrawAndRead();
            if (SavePicturesAsked())
                SaveSurfacePicture(D3DAppGetInfo()->backBuffer, PictureName(g, "start"));
            const LineKind& goal = kLineKinds[0];
            if (start.count(ColourOf(goal))) {
                readings[goal.name] = start[ColourOf(goal)];
                readings[goal.name].fromScript = true;
            }
            for (const LineKind& k : kLineKinds) {
                if (readings.count(k.name)) continue;
                k.put();
                readings[k.name] = DrawAndRead()[ColourOf(k)];
            }
            if (SavePicturesAsked())
                SaveSurfacePicture(D3DAppGetInfo()->backBuffer, PictureName(g, "lines"));
            GameOver = 1;
            App.frameFunction();
            App.frameFunction();  // LeaveGame
        }
        ClearFortDesigns();
        DestroyFastMouse();
        SetViewBinding(ViewBinding{});
        Ports().cleanupFramework();
        SetWindowSystem(nullptr);
        return readings;
    }
};

TEST_F(LinesOverView, EveryLineReadsOverEveryValley) {
    // Printed for the record: per valley and kind of line the lowest
    // contrast, the line's colour and the colour round it that gave it.
    std::string table = "valley";
    for (const LineKind& k : kLineKinds) table += std::string("\t") + k.name;
    table += "\n";
    for (const ValleyGame& g : ValleyGames()) {
        const std::map<std::string, Reading> r = PlayValley(g);
        table += g.name;
        for (const LineKind& k : kLineKinds) {
            auto it = r.find(k.name);
            char cell[64];
            if (it == r.end() || !it->second.Measured()) std::snprintf(cell, sizeof cell, "\t-");
            else
                std::snprintf(cell, sizeof cell, "\t%.2f #%06X/#%06X%s", it->second.worst, unsigned(it->second.colour),
                              unsigned(it->second.against), it->second.fromScript ? " (script)" : "");
            table += cell;
            ASSERT_NE(it, r.end()) << g.name << ": no " << k.name << " line";
            const Reading& reading = it->second;
            EXPECT_GT(reading.lines, 0) << g.name << ": no " << k.name << " line drawn";
            // The lines are in the picture as drawn, not covered.
            EXPECT_EQ(reading.shownPixels, reading.textPixels) << g.name << ", " << k.name;
            EXPECT_GE(reading.worst, 3.0) << g.name << ": a " << k.name << " line stands at " << reading.worst
                                          << " : 1 to what is round it";
        }
        table += "\n";
    }
    std::printf("%s", table.c_str());
}

}  // namespace
}  // namespace velmora::test
