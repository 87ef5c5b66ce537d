#!/usr/bin/env bash
# Builds the game (Release, with the benchmarks) and starts it, passing the
# arguments on. The build's output goes to build-release/build.log and is
# shown only when the build fails. The game runs in the data folder named
# by VELMORA_DATA; without it, in a per-user copy of the demo data set
# ("$XDG_DATA_HOME/velmora/demo", by default ~/.local/share/velmora/demo),
# brought up to date when the built set changed.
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
        cmake --build "$build" -j"$(nproc)" &&
        cmake --build "$build" --target demo_data
} >"$log" 2>&1; then
    echo "failed after $((SECONDS - start)) s:"
    cat "$log"
    exit 1
fi
echo "done in $((SECONDS - start)) s"
if [[ -n "${VELMORA_DATA:-}" ]]; then
    cd "$VELMORA_DATA"
else
    demo="${XDG_DATA_HOME:-$HOME/.local/share}/velmora/demo"
    "$here/tools/demo_data/refresh_demo.sh" "$build/demo-data" "$demo"
    cd "$demo"
fi
exec "$build/velmora" "$@"
