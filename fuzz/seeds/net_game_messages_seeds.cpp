// Seeds of fuzz_net_game_messages: world choices, game states and ready
// checks, whole and cut short.
#include <vector>

#include "fuzz_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A record is the message selector, a one-byte length and the payload. A payload must stay within
// 255 bytes for the length to be right; the longest here has 16.
void Record(Bytes& out, uint8_t which, const Bytes& payload) {
    out.push_back(which);
    out.push_back(uint8_t(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
}

// Each word becomes four bytes, lowest first, whatever the machine's byte order: 3 becomes 3, 0,
// 0, 0.
Bytes Words(std::initializer_list<uint32_t> words) {
    Bytes out;
    for (uint32_t w : words)
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(w >> (8 * i)));
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    velmora::fuzz::SeedFolder seeds(argc, argv);
    Bytes host{0};
    Record(host, 0, Words({1, 3, 1, 4}));
    Record(host, 1, Words({1}));
    Record(host, 2, Bytes{1, 0});
    Record(host, 2, Bytes{0xFF, 0});
    Record(host, 0, Words({1, 9, 0, 2}));
    seeds.Add("host", host);
    // The leading byte is 1 here and 0 in the host seed.
    Bytes client{1};
    Record(client, 1, Words({3}));
    Record(client, 1, Bytes{2, 0});
    Record(client, 2, Bytes{7, 0});
    // Three bytes, where the host seed's records for selector 0 carry four words, 16 bytes.
    Record(client, 0, Bytes{1, 0, 0});
    Record(client, 2, Bytes{0xFF, 1});
    seeds.Add("client", client);
    return 0;
}
