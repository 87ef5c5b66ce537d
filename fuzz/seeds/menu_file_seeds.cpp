// Seeds of the menu file fuzz target: written "menu.bin" files with every
// element type, shared texts, links and page buttons, and a few damaged
// ones (counts past the end, an unknown type).
#include <vector>

#include "fuzz_support.h"
#include "support/menu_file_writer.h"

int main(int argc, char** argv) {
    velmora::fuzz::SeedFolder seeds(argc, argv);
    using namespace velmora::test;
    MenuFileWriter w;
    // AddScreen returns the value that AddElement takes to choose a screen, so a screen must be
    // added before its elements.
    const int a = w.AddScreen(0, 0, 400, 300);
    w.AddElement(a, LabelRecord(MenuPrefix{0, 20, 30, 0}, "TITLE"));
    w.AddElement(a, CommandButtonRecord(MenuPrefix{1, 40, 50, 5}, "APPLY", 3, 9));
    w.AddElement(a, PageButtonRecord(MenuPrefix{2, 60, 70, 10}, -1, "MORE", 1));
    w.AddElement(a, ValueListRecord(MenuPrefix{0, 80, 90, 12}, 1, 2, {"LOW", "MEDIUM", "HIGH"}));
    w.AddElement(a, CustomLinkRecord(2, 0, 2, 1));
    w.AddElement(a, LabelRecord(MenuPrefix{3, 10, 2, 0}, "|ONE TWO"));
    w.AddElement(a, LabelRecord(MenuPrefix{4, 10, 2, 0}, "THREE"));
    // Names and descriptions are parallel lists: ONE goes with the two parts FIRST and LINE, TWO
    // with the single part SECOND. Both lists need the same length to stay paired.
    w.AddElement(a, DescribedListRecord(MenuPrefix{0, 1, 2, 0}, 0, 3, 100, 110, 120, 40, 6, {"ONE", "TWO"},
                                        {{"FIRST ", "LINE"}, {"SECOND"}}));
    w.AddElement(a, TextFieldRecord(MenuPrefix{0, 3, 4, 5}, 6, 12, "PLAYER", "NAME?", 21));
    w.AddElement(a, FortListRecord(MenuPrefix{0, 200, 210, 0}, "for", 1));
    w.AddElement(a, FileListRecord(1));
    // This label passes 0 and the one on the second screen passes 1, matching the two shared slots
    // added below. Removing a slot would leave one of the labels without its entry.
    w.AddElement(a, SharedLabelRecord(MenuPrefix{0, 5, 6, 0}, 0));
    w.AddSharedSlot(0, 0);
    w.AddSharedSlot(0, 9);
    const int b = w.AddScreen(0, 0, 100, 50);
    w.AddElement(b, SharedLabelRecord(MenuPrefix{0, 5, 6, 0}, 1));
    w.AddElement(b, PageButtonRecord(MenuPrefix{0, 60, 70, 10}, 2, "BACK", 0));
    seeds.Add("every_type.bin", w.Bytes());

    // A screen without a single element, the smallest of the undamaged files.
    MenuFileWriter empty;
    empty.AddScreen(0, 0, 10, 10);
    seeds.Add("one_empty_screen.bin", empty.Bytes());

    // Taken as a copy once the full menu is complete, so the file differs from every_type.bin only
    // through the changed count. The copy holds two shared slots, far fewer than the 0x40000000 it
    // now claims.
    MenuFileWriter counts = w;
    counts.SetSharedCount(0x40000000);
    seeds.Add("shared_count_past_end.bin", counts.Bytes());
    MenuFileWriter type;
    // The inner AddScreen runs first because its result is an argument. The record is spelled out
    // as raw values instead of coming from a record function, which is how the unknown type 9 gets
    // in.
    type.AddElement(type.AddScreen(0, 0, 1, 1), {9, 0, 0, 0});
    seeds.Add("unknown_type.bin", type.Bytes());
    return seeds.Finish();
}
