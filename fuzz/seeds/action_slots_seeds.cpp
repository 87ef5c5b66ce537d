// Seeds of the action-slot save form: idle slots, a unit with family-A and
// family-B routines and state words, out-of-range indices, and a short
// record.
#include <vector>

#include "fuzz_support.h"
#include "platform/base/byte_io.h"
#include "unit/fort_unit.h"
#include "unit/unit_actions.h"

// Builds four seeds: the idle and armed units go through WriteActionSlots, the short record is cut
// from the armed bytes, and the last is written by hand. Finish supplies the exit code.
int main(int argc, char** argv) {
    velmora::fuzz::SeedFolder seeds(argc, argv);
    {
        velmora::FortUnit idle;
        velmora::ByteWriter w;
        velmora::WriteActionSlots(idle, w);
        seeds.Add("idle.bin", w.Data());
    }
    {
        velmora::FortUnit armed;
        armed.actionUpdate[0] = velmora::FamilyBAction(1).update;
        armed.actionUpdate[3] = velmora::FamilyBAction(52).update;
        armed.actionUpdate[7] = velmora::FamilyAAction(8).update;
        // The factor 97 keeps slots apart: slot 2, word 1 holds 195, so a word restored to the
        // wrong slot shows.
        for (int s = 0; s < velmora::kUnitActionSlotCount; ++s)
            for (int k = 0; k < velmora::kUnitSlotStateWords; ++k) armed.slotStates[s][k] = uint32_t(s * 97 + k);
        velmora::ByteWriter w;
        velmora::WriteActionSlots(armed, w);
        seeds.Add("armed.bin", w.Data());
        // Words take four bytes, so cutting five ends the record inside a word, not between two.
        std::vector<uint8_t> shortRecord(w.Data().begin(), w.Data().end() - 5);
        seeds.Add("short.bin", shortRecord);
    }
    {
        velmora::ByteWriter w;
        for (int16_t index : {int16_t(130), int16_t(-2), int16_t(32767), int16_t(-32768), int16_t(84), int16_t(85),
                              int16_t(16), int16_t(129)})
            w.I16(index);
        // Zeroed state words keep the record at full length, leaving the indices as its only
        // oddity.
        w.Zeros(size_t(velmora::kUnitActionSlotCount * velmora::kUnitSlotStateWords * 4));
        seeds.Add("out_of_range.bin", w.Data());
    }
    return seeds.Finish();
}
