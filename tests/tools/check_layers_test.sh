#!/usr/bin/env bash
# The layer check on planted trees: an upward include fails naming its file
# and line; the same tree without it passes; the simulation's named
# exception passes; a folder without a layer fails.
# Usage: check_layers_test.sh <tools/check_layers.sh> <tools/layers.txt>
set -uo pipefail
check="$1"
table="$2"
source "$(dirname "${BASH_SOURCE[0]}")/planted_tree.sh"
run() { run_check "$check" "$work/src" "$table"; }

# A small engine and simulation that keep to their layers.
plant platform/base/types.h '#pragma once'
plant render/math/matrix4.h '#pragma once' '#include "platform/base/types.h"'
plant world/outline.h '#pragma once' '#include "render/math/matrix4.h"'
plant gameui/hud/panel.h '#pragma once'
plant fort/fort.cpp '#include "world/outline.h"' '#include "gameui/hud/panel.h"'
plant app/main.cpp '#include "fort/../world/outline.h"' '#include "gameui/hud/panel.h"'

run
[ "$status" -eq 0 ] || fail "a tree that keeps to its layers failed ($status): $out"

# The engine reaching up into the world: caught at its file and line.
plant render/model/model_manager.cpp '#include "render/model/model_manager.h"' '' '#include "world/outline.h"'
run
[ "$status" -eq 1 ] || fail "an upward include gave status $status, not 1"
grep -q "src/render/model/model_manager.cpp:3: render/model (layer 3) includes world/outline.h (layer 4)" <<<"$out" ||
    fail "the fault does not name the file and line: $out"
[ "$(grep -c ':[0-9]*: ' <<<"$out")" -eq 1 ] || fail "more than the one planted fault was reported: $out"
rm "$work/src/render/model/model_manager.cpp"

# The simulation's exception covers the interface, not the game frame.
plant fort/fort_draw.cpp '#include "scene/render_scene.h"'
plant scene/render_scene.h '#pragma once'
run
[ "$status" -eq 1 ] && grep -q "src/fort/fort_draw.cpp:1: fort (layer 4) includes scene/render_scene.h (layer 5)" <<<"$out" ||
    fail "the simulation including the game frame passed ($status): $out"
rm "$work/src/fort/fort_draw.cpp"

# A folder the table does not know.
plant mystery/thing.cpp '#include "platform/base/types.h"'
run
[ "$status" -eq 1 ] && grep -q "folder mystery has no layer" <<<"$out" || fail "an unassigned folder passed ($status): $out"

finish check_layers
