#include "frontend/settings.h"

#include "game/app_state.h"
#include "frontend/render_detail.h"

namespace velmora {

// The program's one settings record and the front end's copy; globals as
// every screen and the game start read them.
SettingsRecord CurrentSettings;
SettingsRecord FrontEndSettings;
int32_t LowResolutionFlag = 0;

SettingsRecord DefaultSettings() {
    SettingsRecord s;
    for (int i = 0; i < 256; ++i) s.keyRemap[i] = uint8_t(i);
    return s;
}

void LoadSettings(SettingsRecord* settings) { *settings = DefaultSettings(); }

void LoadDefaultSettingsFile(SettingsRecord* settings) { *settings = DefaultSettings(); }

void ResolutionOfChoice(int32_t choice, int32_t* width, int32_t* height) {
    static const int32_t kSizes[5][2] = {{320, 240}, {512, 384}, {640, 480}, {800, 600}, {1024, 768}};
    if (choice < 0 || choice > 4) choice = 2;
    *width = kSizes[choice][0];
    *height = kSizes[choice][1];
}

void ApplySettings(const SettingsRecord& settings) {
    CurrentSettings = settings;
    ResolutionOfChoice(settings.resolutionChoice, &App.requestedWidth, &App.requestedHeight);
    App.requestedBitsPerPixel = settings.colourDepthChoice == 0 ? 8 : 16;
    LowResolutionFlag = settings.resolutionChoice == 0 || settings.resolutionChoice == 1;
    if (CurrentSettings.renderDetail < 0 || CurrentSettings.renderDetail >= kRenderDetailLevels)
        CurrentSettings.renderDetail = 1;
    TheRenderDetailService().ApplyRenderDetail(CurrentSettings.renderDetail);
}

}  // namespace velmora
