// Seeds of the saved-records fuzz target: a valid body of each record kind
// behind its kind byte, and a few with references and counts set.
#include <cstdio>
#include <string>
#include <vector>

#include "support/save_record_writer.h"

namespace {

bool Write(const std::string& path, uint8_t kind, const velmora::test::SaveRecordBody& body) {
    std::vector<uint8_t> bytes{kind};
    bytes.insert(bytes.end(), body.Bytes().begin(), body.Bytes().end());
    FILE* f = std::fopen(path.c_str(), "wb");
    const bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f) std::fclose(f);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s folder\n", argv[0]);
        return 1;
    }
    using namespace velmora::test;
    const std::string d = argv[1];
    SaveRecordBody fort = FortRecordBody(1);
    fort.U8(fort_body::kOrderCount, 2).U16(fort_body::kOrders, 3).U8(fort_body::kScanCounts, 1).I8(fort_body::kScanA, 2);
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
    bool ok = Write(d + "/fort.bin", 0, FortRecordBody(0));
    ok = Write(d + "/fort_orders.bin", 0, fort) && ok;
    ok = Write(d + "/unit.bin", 1, unit) && ok;
    ok = Write(d + "/object.bin", 2, object) && ok;
    ok = Write(d + "/machine.bin", 3, machine) && ok;
    ok = Write(d + "/view.bin", 4, view) && ok;
    ok = Write(d + "/world_object.bin", 5, WorldObjectRecordBody(3)) && ok;
    ok = Write(d + "/tree.bin", 6, tree) && ok;
    for (uint8_t tag = 0; tag < 13; ++tag) ok = Write(d + "/tree_" + std::to_string(tag) + ".bin", 6, TreeRecordBody(tag, 0)) && ok;
    return ok ? 0 : 1;
}
