// The game's music streams: per world a folder and file prefix, to which
// the two loops' endings are added ("ac.wav" plays first, "bt.wav" beside
// it), and the builder's one loop.
#pragma once

namespace velmora {

inline constexpr int kWorldMusicCount = 12;
inline constexpr const char* kWorldMusic[kWorldMusicCount] = {
    ".\\music\\greyvale\\grey_", ".\\music\\charcoal\\char_", ".\\music\\twilight\\twil_",
    ".\\music\\lizardbu\\lizz_", ".\\music\\sawtooth\\sawt_", ".\\music\\queensva\\quee_",
    ".\\music\\glacierb\\glac_", ".\\music\\swallowe\\swal_", ".\\music\\lavalake\\lava_",
    ".\\music\\mirrorla\\mirr_", ".\\music\\meadowva\\mead_", ".\\music\\crystalp\\crys_"};
inline constexpr const char* kWorldMusicEndings[2] = {"ac.wav", "bt.wav"};
inline constexpr const char* kBuilderMusic = ".\\music\\shell\\muslp_l1.wav";
// The shell's music.
inline constexpr const char* kShellMusic = ".\\music\\shell\\shell_mx.wav";

}  // namespace velmora
