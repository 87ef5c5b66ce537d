// Seeds of the settings-file fuzz target: the defaults, a record with every
// field changed, levels past the table and a name without its NUL, a
// near-miss version, and a record one byte short and one byte long.
#include "fuzz_support.h"
#include "support/settings_file_writer.h"

int main(int argc, char** argv) {
    velmora::fuzz::SeedFolder seeds(argc, argv);
    using velmora::test::SettingsFileWriter;
    seeds.Add("defaults.str", SettingsFileWriter().Bytes());
    SettingsFileWriter busy;
    busy.Name("Current Settings").Levels(1, 2, 0).Key(0x41, 0x5A).Key(0x20, 0);
    for (int i = 0; i < 11; ++i) busy.Option(i, i * 3 - 4);
    seeds.Add("busy.str", busy.Bytes());
    seeds.Add("wild.str", SettingsFileWriter().Levels(11, 0xFFFFFFFFu, 400).Name("ABCDEFGHIJKLMNOPQRST").Bytes());
    seeds.Add("version.str", SettingsFileWriter().Version(1.60001f).Bytes());
    seeds.Add("short.str", SettingsFileWriter().BytesOfLength(339));
    seeds.Add("long.str", SettingsFileWriter().BytesOfLength(341));
    return seeds.Finish();
}
