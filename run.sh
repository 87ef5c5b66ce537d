#!/usr/bin/env bash
# Builds the game (Release; only the program and its demo data set, not the
# tests nor the benchmarks, which bench/run.sh builds) and starts it, passing the
# arguments on. The build's output goes to build-release/build.log and is
# shown only when the build fails. The game runs in the data folder named
# by VELMORA_DATA; without it, in a per-user copy of the demo data set
# ("$XDG_DATA_HOME/velmora/demo", by default ~/.local/share/velmora/demo),
# brought up to date when the built set changed.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/tools/packages.sh"
ensure_packages "${VELMORA_BUILD_PACKAGES[@]}"

build="$here/build-release"
log="$build/build.log"
mkdir -p "$build"
printf 'Building... '
start=$SECONDS
# CMake configures the folder once, and again only when these settings
# change: the build itself runs CMake again when a CMakeLists.txt changed or
# a folder gained or lost a source. Ninja finds in a fraction of a second
# that nothing changed, where Make's recursive walk over every target took
# seconds; a folder Make configured before is configured anew.
settings=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF)
# The compiler cache, where the machine has one, as test.sh uses it.
if command -v ccache >/dev/null 2>&1; then settings+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
if grep -qs '^CMAKE_GENERATOR:INTERNAL=Unix Makefiles' "$build/CMakeCache.txt"; then
    rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
configure=0
if [[ ! -f "$build/build.ninja" || "$(cat "$build/run-settings" 2>/dev/null)" != "${settings[*]}" ]]; then
    configure=1
fi
if ! {
    if [[ $configure -eq 1 ]]; then
        rm -f "$build/run-settings"
        cmake -S "$here" -B "$build" "${settings[@]}" && printf '%s\n' "${settings[*]}" >"$build/run-settings"
    fi &&
        cmake --build "$build" -j"$(nproc)" --target all demo_data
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
