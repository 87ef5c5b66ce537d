// Seeds of fuzz_registry: registry files with every value type, escapes,
// damaged lines, and a key of many values.
#include <string>

#include "fuzz_support.h"

// Writes registry texts by hand and adds each as a seed, from well-formed values through broken
// lines to one crowded key.
int main(int argc, char** argv) {
    velmora::fuzz::SeedFolder seeds(argc, argv);
    // The doubled backslashes put the escapes into the file as text: \\x00 becomes four characters
    // there, not a NUL byte.
    seeds.Add("values.ini",
              "; Velmora registry values\n"
              "[Software\\Tarnwell\\Velmora\\1.00.000]\n"
              "Show Tutorial Menu=dword:1\n"
              "My name=string:Fred\\x00\n"
              "KMission3=binary:0a0b0c0d\n"
              "=string:default value\\x00\n"
              "\\x5bbracket=dword:4294967295\n"
              "\\x3bsemicolon=binary:\n");
    // 99999999999 does not fit in 32 bits, abc has an odd number of hex digits, and ZZ is not hex.
    seeds.Add("damaged.ini",
              "[Software\\Tarnwell]\r\n"
              "no equals sign\r\n"
              "x=dword:99999999999\r\n"
              "y=binary:abc\r\n"
              "z=string:\\xZZ\r\n"
              "[]\n"
              "[Unclosed\n"
              "orphan=dword:1\n");
    std::string many = "[Many]\n";
    for (int i = 0; i < 300; ++i) many += "Value" + std::to_string(i) + "=dword:" + std::to_string(i) + "\n";
    // These repeat Value7, the key and Value8 in another letter case.
    many += "VALUE7=string:again\\x00\n[many]\nvalue8=dword:8\n";
    seeds.Add("many.ini", many);
    return seeds.Finish();
}
