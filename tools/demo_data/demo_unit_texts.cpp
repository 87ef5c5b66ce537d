/*
 * Supplies the unit library's descriptions. DemoLibraryDescriptions walks the picture kinds, asks
 * DemoLibraryDescription for the words of each one that has a picture, and files them under the
 * picture's label. The list therefore runs in the order of the labels, not of the kinds.
 */
#include "demo_unit_texts.h"
#include "demo_arms.h"
#include "demo_gathering.h"

#include <algorithm>

#include "fort/fort_file.h"
#include "frontend/library/library_art.h"
#include "frontend/library/unit_library_lists.h"

namespace velmora::demo {

std::string DemoLibraryDescription(int row) {
    if (row >= kCommandTypeFirst && row <= kCommandTypeLast)
        return "THE COMMAND TOWER HOLDS THE FORTRESS TOGETHER. EVERY DESIGN HAS ONE AT ITS CORE; WHEN IT FALLS, THE "
               "WHOLE FORTRESS FALLS.";
    // The missile battery's model kind is its own, past the rows' kinds.
    if (row == kDemoMissileModelKind)
        return "THE MISSILE BATTERY FIRES FIVE SEEKING MISSILES ONCE CHARGED: SELECT IT AND PRESS SPACE, OR CLICK "
               "ACTIVATE ON ITS PANEL. EACH FALLS ON A UNIT OF THE NEAREST ENEMY FORTRESS. IT COSTS MORE THAN A "
               "FORTRESS STARTS WITH: GATHER FOR IT.";
    // This catches every kind from the offered rows' end on, so the missile battery's kind, which
    // lies past the rows, has to be tested before it.
    if (row >= kDemoOfferedRows) return "NOT BUILT IN THESE VALLEYS.";
    if (row == kDemoDrillRow)
        return "THE GROUND DRILL SWINGS DOWN WHEN THE FORTRESS HOVERS OVER A HILL OF ORE, CRYSTAL OR ROCK AND WEARS "
               "IT DOWN: WHAT IT SHEDS FALLS ONTO THE DECK AND ADDS TO THE FORTRESS'S STOCKS.";
    if (IsDemoGunRow(row))
        return "THE CANNON LOBS SHELLS AT ENEMY UNITS WITHIN ITS REACH, ON ENERGY FROM A GENERATOR. GIVE IT THE RED "
               "JEWEL AND IT FINDS ITS OWN TARGETS, OR CLICK IT AND HOLD THE BUTTON ON AN ENEMY.";
    if (IsDemoGeneratorRow(row))
        return "THE GENERATOR MAKES THE ENERGY THE CANNONS AND OTHER UNITS OF ITS FORTRESS WORK ON. MORE CANNONS "
               "NEED MORE GENERATORS.";
    if (row == kDemoDriveRow)
        return "THE DRIVE ENGINE PUSHES THE FORTRESS FORWARD ON ITS ENERGY: THE FORTRESS FLIES FASTER.";
    if (row == kDemoRepairRow)
        return "THE REPAIR AID HELPS MEND THE FORTRESS'S DAMAGED UNITS ON ITS ENERGY.";
    // Whatever row passes all the tests above is described as armour, so a new offered kind needs
    // a test of its own.
    return "ARMOUR ONLY TAKES HITS. STAND IT BETWEEN THE ENEMY AND YOUR GUNS TO SHIELD THE UNITS BEHIND IT.";
}

std::vector<std::string> DemoLibraryDescriptions() {
    std::vector<std::string> entries;
    for (int kind = 0; kind < kLibraryPictureCount; ++kind) {
        const LibraryPicture p = LibraryPictureOf(kind, LibraryPictureNumbers(), kLibraryPictureCount);
        if (!p.block) continue;
        const int label = p.label;
        // Labels may come in any order, so the list grows to fit: a first label of 3 makes four
        // entries, with "-" in 0 to 2.
        if (entries.size() <= size_t(label)) entries.resize(size_t(label) + 1, "-");
        // Where two kinds share a label, the later kind's words replace the earlier's.
        entries[size_t(label)] = DemoLibraryDescription(kind);
    }
    if (entries.empty()) entries.push_back("-");
    return entries;
}

}  // namespace velmora::demo
