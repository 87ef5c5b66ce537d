# Sourced by run.sh, test.sh and tools/fuzz.sh: installs the Debian packages
# that are missing.
# Usage: ensure_packages pkg...
ensure_packages() {
    local missing=()
    local pkg installed
    # One query for all of them: each query reads the whole package
    # database, which on a busy machine took about half a second a package.
    # dpkg-query exits 1 when a package was never known to this machine (a
    # fresh one): that is an answer, not a failure of the script.
    installed=" $({ dpkg-query -W -f='${Package} ${Status}\n' "$@" 2>/dev/null || true; } |
        awk '$2 == "install" && $3 == "ok" && $4 == "installed" { printf "%s ", $1 }')"
    for pkg in "$@"; do
        if [[ "$installed" != *" $pkg "* ]]; then
            missing+=("$pkg")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# What building the program needs (and nothing more: ./run.sh installs
# only these).
VELMORA_BUILD_PACKAGES=(
    cmake g++ make ninja-build pkg-config
    libsdl2-dev libenet-dev zlib1g-dev
    libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
)

# Real tools the tests use to make fixtures in formats they did not write;
# LLVM's linker, which test.sh and tools/fuzz.sh link with where it is
# present (about half the default linker's processor time for a program
# with every library and the sanitizers); the network runs that measure
# each machine's link put the machines in network namespaces of their own
# with `ip` (iproute2).
VELMORA_TEST_PACKAGES=(
    libgtest-dev libgmock-dev
    jlha-utils sox netpbm ffmpeg lld iproute2
)

# The benchmarks' peers (bench/run.sh builds the benchmarks): mimalloc, measured
# beside the heap, and Mesa's software rasteriser (OSMesa), beside the
# software 3D device.
VELMORA_BENCH_PACKAGES=(
    libmimalloc-dev libosmesa6-dev
)

# The fuzz targets (tools/fuzz.sh): clang with its sanitizer and libFuzzer
# runtimes.
VELMORA_FUZZ_PACKAGES=(
    clang libclang-rt-14-dev
)

# The windowed runs of CI (tools/demo_data/xvfb_screens.sh, x_journey.sh): a virtual X
# server, its authority tool, the screen capture (xwd; netpbm turns it
# into PNG), and the window watchers (xev, xwininfo).
VELMORA_XVFB_PACKAGES=(
    xvfb xauth x11-apps x11-utils netpbm xdotool
)
