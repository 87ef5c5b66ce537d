// Entry point of the program. The application frame is not assembled yet:
// for now the program says so and ends cleanly.
#include <cstdio>

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    std::fprintf(stderr, "Velmora: the application frame is not built yet; nothing to run.\n");
    return 0;
}
