#!/usr/bin/env bash
# Builds the game (Release, with the benchmarks) and starts it from the
# current directory, passing the arguments on.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/tools/packages.sh"
ensure_packages "${VELMORA_BUILD_PACKAGES[@]}"

build="$here/build-release"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF -DVELMORA_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
exec "$build/velmora" "$@"
