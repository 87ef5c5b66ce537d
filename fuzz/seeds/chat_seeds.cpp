// Seeds of fuzz_chat: chat lines of each kind from the tests' shared
// message writer, one at the longest length and a damaged one.
#include "fuzz_support.h"
#include "support/net_message_writer.h"

int main(int argc, char** argv) {
    using namespace velmora::testing;
    velmora::fuzz::SeedFolder seeds(argc, argv);
    seeds.Add("all", NetChat(2, "Hold the ridge"));
    seeds.Add("player", NetChat(5, "Flank left"));
    seeds.Add("longest", NetChat(0, std::string(159, 'w')));
    Bytes damaged = NetChat(1, "no end");
    damaged.back() = '!';
    seeds.Add("damaged", damaged);
    return seeds.Finish();
}
