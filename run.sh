#!/usr/bin/env bash
# Builds the game (Release, with the benchmarks) and starts it from the
# current directory, passing the arguments on. The build's output goes to
# build-release/build.log and is shown only when the build fails.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/tools/packages.sh"
ensure_packages "${VELMORA_BUILD_PACKAGES[@]}" "${VELMORA_BENCH_PACKAGES[@]}"

build="$here/build-release"
log="$build/build.log"
mkdir -p "$build"
printf 'Building... '
start=$SECONDS
if ! {
    cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF -DVELMORA_BENCH=ON &&
        cmake --build "$build" -j"$(nproc)"
} >"$log" 2>&1; then
    echo "failed after $((SECONDS - start)) s:"
    cat "$log"
    exit 1
fi
echo "done in $((SECONDS - start)) s"
exec "$build/velmora" "$@"
