// Seeds of the saved-records fuzz target: a valid body of each record kind
// behind its kind byte, and a few with references and counts set.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "support/save_record_writer.h"

namespace {

// A seed is the record kind's byte, then the record's body.
void Add(velmora::fuzz::SeedFolder& seeds, const std::string& name, uint8_t kind,
         const velmora::test::SaveRecordBody& body) {
    // The kind byte must lead, and it has to match the builder that made the body: 0 goes with
    // FortRecordBody, 1 with UnitRecordBody and so on up to 6 for TreeRecordBody.
    std::vector<uint8_t> bytes{kind};
    bytes.insert(bytes.end(), body.Bytes().begin(), body.Bytes().end());
    seeds.Add(name, bytes);
}

}  // namespace

// Each body starts from a builder's defaults, and the chained setters then put a value of the
// named width at a field's offset. All bodies are prepared first and added afterwards, so a change
// to one must come before its Add call.
int main(int argc, char** argv) {
    velmora::fuzz::SeedFolder seeds(argc, argv);
    using namespace velmora::test;
    SaveRecordBody fort = FortRecordBody(1);
    fort.U8(fort_body::kOrderCount, 2).U16(fort_body::kOrders, 3).U8(fort_body::kScanCounts, 1).I8(fort_body::kScanA, 2);
    // The grid is addressed as 32-bit cells, 32 to a row: cell 16 * 32 + 16 = 528 lies 2112 bytes
    // past the start of the grid. The value stored is 0x10064.
    fort.U32(fort_body::kHexGrid + 4 * (16 * 32 + 16), 0x10000u | 100u);
    SaveRecordBody unit = UnitRecordBody(2, 1, 16, 16);
    unit.U8(unit_body::kKindA, 1).U16(unit_body::kIdA, 3).I16(unit_body::kRoutines, 16);
    SaveRecordBody object = ObjectRecordBody(5);
    object.U16(object_body::kProjType, 1).U16(object_body::kAttachedFort, 1);
    SaveRecordBody machine = MachineRecordBody(true);
    machine.U16(machine_body::kPc, 12).U8(machine_body::kSp, 4).U32(machine_body::kWeatherKind, 1);
    SaveRecordBody view = ViewRecordBody(1);
    view.I8(view_body::kFollowed, 0);
    SaveRecordBody tree = TreeRecordBody(3, 4);
    tree.U16(tree_body::kParent, 1).U16(tree_body::kFirstChild, 5).U16(tree_body::kLinked, 2);
    Add(seeds, "fort.bin", 0, FortRecordBody(0));
    Add(seeds, "fort_orders.bin", 0, fort);
    Add(seeds, "unit.bin", 1, unit);
    Add(seeds, "object.bin", 2, object);
    Add(seeds, "machine.bin", 3, machine);
    Add(seeds, "view.bin", 4, view);
    Add(seeds, "world_object.bin", 5, WorldObjectRecordBody(3));
    Add(seeds, "tree.bin", 6, tree);
    for (uint8_t tag = 0; tag < 13; ++tag) Add(seeds, "tree_" + std::to_string(tag) + ".bin", 6, TreeRecordBody(tag, 0));
    return seeds.Finish();
}
