// Writes the demo data set into the folder given: a small, complete data
// folder made by the tests' own writers (see demo_data_set.h).
#include <cstdio>
#include <string>

#include "demo_data_set.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <data folder>\n", argc > 0 ? argv[0] : "velmora_demo_data");
        return 2;
    }
    std::string reason;
    if (!velmora::demo::WriteDemoDataSet(argv[1], &reason)) {
        std::fprintf(stderr, "the demo data set could not be written: %s\n", reason.c_str());
        return 1;
    }
    std::printf("demo data set written to %s\n", argv[1]);
    return 0;
}
