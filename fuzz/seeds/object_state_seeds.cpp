// Seeds of fuzz_object_state: a fortress state, unit states, a removal
// notice and damaged lengths, from the tests' shared message writer.
#include "fuzz_support.h"
#include "support/net_message_writer.h"

// Builds object-state messages and adds each as a named seed. One set of header fields, made for
// the fortress, is copied for the unit, the removal and the shell, so they all carry its time of
// 3200 and differ only in the fields reassigned after the copy. Finish comes last and supplies the
// exit code.
int main(int argc, char** argv) {
    using namespace velmora::testing;
    velmora::fuzz::SeedFolder seeds(argc, argv);
    const float motion[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    NetObjectStateFields fort;
    fort.time = 3200;
    fort.netId = 0x10000001;
    seeds.Add("fort", NetObjectState(fort, NetFortStateData(100, 200, 1.5f, motion, 0xA9)));
    // The 90 is passed beside the data and stands apart from its real size.
    seeds.Add("fort_long_length", NetObjectState(fort, NetFortStateData(1, 2, 3, motion, 0), 90));
    NetObjectStateFields unit = fort;
    unit.kind = 1;
    seeds.Add("unit", NetObjectState(unit, Bytes{0x7C, 0xFE, 0x01, 0x80, 0x33, 0xFF, 0x0F, 0x12, 0x34}));
    seeds.Add("unit_full", NetObjectState(unit, Bytes(96, 0xA5)));
    NetObjectStateFields removal = fort;
    removal.kind = 2;
    removal.subKind = 1;
    seeds.Add("removal", NetObjectState(removal, Bytes()));
    seeds.Add("fort_at_the_edge", NetObjectState(fort, NetFortStateData(150000.0f, -150000.0f, 1.5f, motion, 0)));
    NetObjectStateFields shell = fort;
    shell.kind = 2;
    // The shell needs an id of its own, as the copy still holds the fortress's.
    shell.netId = 0x10000009;
    shell.typeWord = 3;
    const float at[3] = {-2250.0f, 60.0f, 3060.0f};
    const uint32_t still[3] = {0, 0, 0};
    seeds.Add("shell", NetObjectState(shell, NetMovingObjectStateData(at, still, 5, 0, 1)));
    return seeds.Finish();
}
