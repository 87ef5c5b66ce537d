// Fortress design files: the input is a design ".\forts\general\fuzz.for"
// read through the file layer, then checked and corrected. A read design
// must keep its cells and units inside the grid and hold only shares the
// game can turn into stocks (numbers, not negative, each worth less than
// 2^31 value points), and the check must leave the command unit first, at
// most 65 records and a tech level of 0..8. The design is also taken as
// the orders a bare fortress is fitted to.
#include <cstddef>
#include <cstdint>

#include "fort/design_orders.h"
#include "fort/fort_file.h"
#include "fuzz_support.h"
#include "platform/file/file_system.h"
#include "platform/file/game_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& root = velmora::fuzz::ScratchFolder();
    velmora::fuzz::WriteBytes(root, "forts/general/fuzz.for", data, size);
    velmora::FileSystem files(root);
    velmora::GameFile* file = files.OpenFile(".\\forts\\general\\fuzz.for", "rb", __FILE__, __LINE__);
    if (!file) __builtin_trap();
    velmora::FortFileImage image;
    const bool ok = velmora::ReadFortFile(&image, file);
    files.CloseFile(&file);
    if (!ok) return 0;
    for (int i = 0; i < velmora::kFortCellCount; ++i) {
        const int x = i / 32, y = i % 32;
        if ((image.grid[i] & velmora::kHexPresent) && (x < 1 || x > 30 || y < 1 || y > 30)) __builtin_trap();
    }
    for (const velmora::FortFileUnit& u : image.units)
        if (u.x < 1 || u.x > 30 || u.y < 1 || u.y > 30 || u.facing > 5) __builtin_trap();
    constexpr float kWeights[3] = {4.0f, 1.0f, 9.0f};
    for (int r = 0; r < 3; ++r)
        if (!(image.shares[r] >= 0.0f && image.shares[r] * kWeights[r] < 2147483648.0f)) __builtin_trap();
    // The same design as the orders a carried fortress must meet: a bare
    // fortress (its first record alone) given every unit the orders name
    // keeps them inside the grid, and passes the check like any design.
    velmora::FortFileImage bare = image;
    if (!bare.units.empty()) bare.units.resize(1);
    velmora::AddUnitsTheOrdersAskFor(&bare, image);
    for (const velmora::FortFileUnit& u : bare.units)
        if (u.x > 31 || u.y > 31) __builtin_trap();
    velmora::CheckFortDesign(&bare, 1, 0, 0);
    velmora::CheckFortDesign(&image, 1, 0, 0);
    if (image.units.empty() || image.units.size() > size_t(velmora::kFortFileMaxUnits)) __builtin_trap();
    if (!(image.techLevel >= 0.0f && image.techLevel <= 8.0f)) __builtin_trap();
    if (image.units[0].x != 16 || image.units[0].y != 16) __builtin_trap();
    return 0;
}
