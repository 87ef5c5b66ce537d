// Writes the demo data set into the folder given: the front end's art,
// fonts, string lists, sounds and music, from the same writers the tests
// use. Content is plain and our own: flat colours, a small pixel font,
// tones and short texts.
#include <cstdio>

#include "support/front_end_data_set.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <data folder>\n", argc > 0 ? argv[0] : "velmora_demo_data");
        return 2;
    }
    if (!velmora::test::WriteFrontEndDataSet(argv[1])) {
        std::fprintf(stderr, "the data set could not be written to %s\n", argv[1]);
        return 1;
    }
    std::printf("front-end data set written to %s\n", argv[1]);
    return 0;
}
