// Seeds of fuzz_host_input_script: the scripted runs' kind of script, every
// event (waits for screens and frame functions among them), comments, and
// damaged lines.
#include "fuzz_support.h"

int main(int argc, char** argv) {
    velmora::fuzz::SeedFolder seeds(argc, argv);
    seeds.Add("run.txt",
              "# a run\n200 click 320 248\n260 click 160 425\n330 shot /tmp/x.ppm\n340 key 27\n"
              "350 text HELLO 1\n360 down right 10 20\n361 up right 10 20\n362 move 5 5\n400 quit\n");
    seeds.Add("damaged.txt", "10 move 1\nmove 3 4\n10 key 300\n10 down thumb 1 2\n");
    seeds.Add("waits.txt",
              "0 wait frame ShellFrame\n1 click 320 248\n2 wait screen 13 400\n3 shot /tmp/y.ppm\n"
              "4 wait screen 99 3\n5 shot /tmp/z.ppm\n6 wait frame Other\n7 quit\n");
    seeds.Add("late.txt", "4294967295 quit\n0 move -5 99999\n");
    return 0;
}
