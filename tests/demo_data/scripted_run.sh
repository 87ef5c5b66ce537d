#!/usr/bin/env bash
# One scripted run of the program on a copy of the demo data set, headless,
# with the run instruments on:
#   scripted_run.sh <program> <demo set> <run file> <pictures folder> [<link reports folder>]
# With a fifth argument the program writes its link report (which link
# table slots it installed) there as <run>.links, for check_links.sh.
# The run file (runs/*.run) holds the input script (lines "<frame> ...";
# a "wait screen N" / "wait frame NAME" before the first input on a new
# screen, so that the input after it counts from the screen's arrival, not
# from how many frames the program took to get there) and the sequence the
# run must go through (lines "expect frame NAME", "expect screen N" and
# "expect wizard PAGE", the connection wizard's page shown, in order);
# lines "expect byte FILE OFFSET VALUE" name a byte of a file the run must have written into the data folder; lines
# "expect view PICTURE X Y WIDTH HEIGHT" name a picture's 3D view, which
# must show the world: 16 colours or more, no colour over 70 % of it, and
# grass (green well above red and blue) on 5 % of it or more; lines
# "expect score PLAYER NAME [VALUE]" a figure the score screen must show
# (as VALUE, else above zero);
# lines "expect same PICTURE OTHER X Y WIDTH HEIGHT" a part of the screen
# two pictures must show alike; lines "expect differ PICTURE OTHER X Y
# WIDTH HEIGHT" a part that must have changed between two pictures (a
# tenth of its pixels or more); lines "expect contrast PICTURE X Y WIDTH
# HEIGHT [RRGGBB...]" a part whose words (the ink of the demo set's fonts,
# or of the colours given) each stand
# at 4.5:1 or more against the pixels beside their ink; lines "expect same-game DUMP OTHER" that
# the game the input script's "dump DUMP" and "dump OTHER" logged is the
# same: its world, script, mission and kind, its fortresses, each with its
# name, team, place, heading, hexes and resources, and the statistics (a
# game saved and loaded back); lines "expect logged WORD..." a run-log
# line that starts with those words; lines "expect more DUMP OTHER FORT
# FIELD" that fortress FORT's figure FIELD (hexes, units ...) is larger in
# dump OTHER than in dump DUMP. A line "switches WORD..." gives the
# program's switches in place of "window nointro" (full screen, say); lines
# "setting OFFSET VALUE" start the player's settings (Current.str) as the
# defaults with the byte at OFFSET set to VALUE (the game's resolution ...). The run passes when the program exits 0,
# its script gave up no wait, went through the sequence, every open was
# served (but the allow-list below), no look-up missed, and every picture
# asked for was written, is not blank (16 colours or more, or as many as a
# line "expect colours N" names: a panel over a black screen shows few)
# and differs from the others; the pictures
# are kept as PNG in the pictures folder.
set -euo pipefail
program="$1"
set_dir="$2"
run_file="$3"
pictures="$4"
name="$(basename "$run_file" .run)"
link_report=""
if [[ -n "${5:-}" ]]; then
    mkdir -p "$5"
    link_report="$(cd "$5" && pwd)/$name.links"
    rm -f "$link_report"
fi

# Opens that miss by design on a fresh folder, each with its reason
# (extended patterns of the file name as opened).
allowed_misses=(
    'Current.str'                 # the player's settings: written by the first accept of the options
    '*.geo' '*.geo.*.tmp'         # converted models: a cache, made from the .unt at the first load
    '*.H0' '*.H0.tmp'             # collision shapes of world models: a cache, built at the first load
    '*.sxm' '*.sxm.tmp'           # world shape caches: built at the first load
    '*.sec' '*.sec.tmp'           # sector maps: a cache, built at the first load
    '*.m[0-9a-f][0-9a-f]' '*.m[0-9a-f][0-9a-f].tmp'  # collision caches of world models (hexadecimal suffix): built at the first load
    'mask.msk'                    # the ground mask: computed when absent and saved
    '*\\radar.lbm' '*\\radar.lbm.tmp'  # the world's radar picture: drawn from the world when absent and saved
    'brief[0-9]*.wav'             # a career page's narration: its bare name is tried before its folders
)

work="$(mktemp -d)"
trap '[[ -n "${VELMORA_KEEP_RUN:-}" ]] || rm -rf "$work"' EXIT
mkdir -p "$pictures"
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/demo_data/run_copy.sh"
prepare_run_copy "$set_dir" "$run_file" "$work"
switches=("${run_switches[@]}")

status=0
(
    cd "$work/data"
    HOME="$work/home" XDG_DATA_HOME="$work/home" XDG_CONFIG_HOME="$work/home" XDG_RUNTIME_DIR="$work/home" \
        VELMORA_HEADLESS=1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        VELMORA_FRAME_MS=33 VELMORA_SEED=1 VELMORA_RUN_LOG="$work/run.log" VELMORA_INPUT_SCRIPT="$work/input" \
        VELMORA_LINK_REPORT="${link_report:-${VELMORA_LINK_REPORT:-}}" \
        timeout 300 "$program" "${switches[@]}"
) || status=$?
log="$work/run.log"
touch "$log"
fail() {
    echo "run $name: $*" >&2
    echo "--- run log (last 40 lines)" >&2
    tail -40 "$log" >&2
    exit 1
}
[[ $status -eq 0 ]] || fail "the program ended with status $status"
# A script that gave up waiting (await, wait screen, wait frame) asked the
# program to end early: what it waited for never came.
if grep -qE '^script' "$log"; then fail "the script gave up: $(grep -E '^script' "$log" | cut -f2- | tr '\t\n' ' ;')"; fi

# The sequence of frame functions and screens.
awk -F'\t' '$1 == "frame" { print "frame " $3 } $1 == "screen" { print "screen " $3 }
            $1 == "wizard" { print "wizard " $3 }' "$log" >"$work/seen"
line=1
while read -r _ kind value; do
    found=$(tail -n +"$line" "$work/seen" | grep -nxF "$kind $value" | head -1 | cut -d: -f1 || true)
    [[ -n "$found" ]] || fail "never reached \"$kind $value\" (in order); went through: $(tr '\n' ',' <"$work/seen")"
    line=$((line + found))
done < <(grep -E '^expect (frame|screen|wizard) ' "$run_file")

# The files the run wrote.
while read -r _ _ file offset value; do
    [[ -f "$work/data/$file" ]] || fail "$file was not written"
    byte=$(od -An -tu1 -j "$offset" -N1 "$work/data/$file" | tr -d ' ')
    [[ "$byte" == "$value" ]] || fail "$file holds $byte at $offset, not $value"
done < <(grep -E '^expect byte ' "$run_file" || true)

# The score screen's figures: "expect score PLAYER NAME [VALUE]" asks that
# the screen showed player PLAYER's figure NAME (units_lost, mission_time,
# goals, goal_marks ...) as VALUE, or without one as a number above zero.
while read -r _ _ player figure want; do
    line=$(awk -F'\t' -v p="$player" '$1 == "score" && $2 == p' "$log" | tail -1)
    [[ -n "$line" ]] || fail "the score screen showed no figures of player $player"
    value=$(tr '\t' '\n' <<<"$line" | sed -n "s/^$figure=//p")
    if [[ -n "$want" ]]; then
        [[ "$value" == "$want" ]] || fail "player $player's $figure on the score screen is ${value:-missing}, not $want"
    else
        [[ "$value" =~ ^[0-9]+$ && "$value" -gt 0 ]] ||
            fail "player $player's $figure on the score screen is ${value:-missing}"
    fi
done < <(grep -E '^expect score ' "$run_file" || true)

# Run-log lines the run must have written: "expect logged WORD..." asks
# for a line whose first fields are those words (e.g. "sound at": a sound
# placed in the world reached the listener).
while read -r _ _ words; do
    prefix="$(tr ' ' '\t' <<<"$words")"$'\t'
    count=$(awk -v p="$prefix" 'index($0, p) == 1' "$log" | wc -l)
    [[ $count -gt 0 ]] || fail "the run logged no \"$words\" line"
    echo "run $name: $count run-log lines \"$words\""
done < <(grep -E '^expect logged ' "$run_file" || true)

# A fortress that grew between two dumps: "expect more DUMP OTHER FORT FIELD"
# (an underscore in FORT stands for a space of the name).
fort_figure() {
    awk -F'\t' -v d="$1" -v n="name=${2//_/ }" -v f="$3=" '$1 == "fort" && $2 == d {
        mine = 0; for (i = 3; i <= NF; i++) if ($i == n) mine = 1
        if (mine) for (i = 3; i <= NF; i++) if (index($i, f) == 1) print substr($i, length(f) + 1) }' "$log" | head -1
}
while read -r _ _ dump other fort figure; do
    before=$(fort_figure "$dump" "$fort" "$figure")
    after=$(fort_figure "$other" "$fort" "$figure")
    [[ -n "$before" && -n "$after" ]] || fail "fortress $fort's $figure is missing from dump $dump or dump $other"
    [[ $after -gt $before ]] || fail "fortress $fort's $figure is $before in dump $dump and $after in dump $other"
    echo "run $name: fortress $fort's $figure went from $before (dump $dump) to $after (dump $other)"
done < <(grep -E '^expect more ' "$run_file" || true)

# Every open served, every look-up found.
while IFS=$'\t' read -r _ mode file how; do
    [[ "$how" == failed ]] || continue
    allowed=0
    for a in "${allowed_misses[@]}"; do
        # shellcheck disable=SC2053
        [[ "$file" == $a ]] && allowed=1
    done
    [[ $allowed -eq 1 ]] || fail "open failed: $file ($mode)"
done < <(grep -E '^open' "$log" || true)
# A look-up line is "miss" and a tab (a line such as mission_map_open is not one).
if grep -qP '^miss\t' "$log"; then fail "look-ups missed: $(grep -P '^miss\t' "$log" | sort -u | tr '\t\n' ' ;')"; fi

# The pictures.
fewest=$(sed -n 's/^expect colours \([0-9][0-9]*\)$/\1/p' "$run_file" | tail -1)
fewest=${fewest:-16}
declare -A sums=()
while IFS=$'\t' read -r _ frame file how; do
    [[ "$how" == written ]] || fail "picture $file of frame $frame not written"
    colours=$(tail -c +16 "$file" | od -An -v -tx1 -w3 | sort -u | wc -l)
    [[ $colours -ge $fewest ]] || fail "picture of frame $frame has $colours colours"
    sum=$(md5sum <"$file" | cut -d' ' -f1)
    [[ -z "${sums[$sum]:-}" ]] || fail "picture of frame $frame is the same as that of frame ${sums[$sum]}"
    sums[$sum]=$frame
    out="$pictures/$name-$(basename "$file" .ppm).png"
    if command -v pnmtopng >/dev/null; then pnmtopng <"$file" >"$out"; else cp "$file" "${out%.png}.ppm"; fi
done < <(grep -E '^shot' "$log" || true)
# The 3D views: the world drawn, not a blank or a single fill.
while read -r _ _ picture x y width height; do
    file="$work/$picture"
    [[ -f "$file" ]] || fail "picture $picture of a 3D view was not written"
    header=$(head -n 3 "$file" | wc -c)
    columns=$(head -n 2 "$file" | tail -n 1 | cut -d' ' -f1)
    read -r colours largest grass area < <(tail -c +"$((header + 1))" "$file" | od -An -v -tu1 -w3 |
        awk -v W="$columns" -v X="$x" -v Y="$y" -v WD="$width" -v HT="$height" '
            { i = NR - 1; px = i % W; py = int(i / W)
              if (px < X || px >= X + WD || py < Y || py >= Y + HT) next
              n++; seen[$0]++
              if ($2 > $1 + 20 && $2 > $3 + 20) green++ }
            END { for (c in seen) { d++; if (seen[c] > m) m = seen[c] }
                  print d + 0, m + 0, green + 0, n + 0 }')
    [[ $area -gt 0 ]] || fail "the 3D view of $picture lies outside the picture"
    [[ $colours -ge 16 ]] || fail "the 3D view of $picture has $colours colours"
    [[ $((largest * 10)) -le $((area * 7)) ]] || fail "one colour covers $largest of $area pixels of the 3D view of $picture"
    [[ $((grass * 20)) -ge $area ]] || fail "the 3D view of $picture shows grass on $grass of $area pixels"
    echo "run $name: the 3D view of $picture: $colours colours, the largest on $largest of $area pixels, grass on $grass"
done < <(grep -E '^expect view ' "$run_file" || true)
# The pixels of a part of a picture, a line "x y r g b" each.
region() {
    local file="$1" x="$2" y="$3" width="$4" height="$5" header columns
    header=$(head -n 3 "$file" | wc -c)
    columns=$(head -n 2 "$file" | tail -n 1 | cut -d' ' -f1)
    tail -c +"$((header + 1))" "$file" | od -An -v -tu1 -w3 |
        awk -v W="$columns" -v X="$x" -v Y="$y" -v WD="$width" -v HT="$height" '
            { i = NR - 1; px = i % W; py = int(i / W)
              if (px >= X && px < X + WD && py >= Y && py < Y + HT) print px, py, $1, $2, $3 }'
}
# Parts of the screen that must look the same in two pictures: "expect same
# PICTURE OTHER X Y WIDTH HEIGHT" (a screen that must come back whole after
# something covered it); or that must have changed: "expect differ ..."
# (something put there, a tenth of the part or more of other pixels).
while read -r _ how picture other x y width height; do
    for file in "$work/$picture" "$work/$other"; do
        [[ -f "$file" ]] || fail "picture $(basename "$file") to compare was not written"
    done
    region "$work/$picture" "$x" "$y" "$width" "$height" >"$work/region-a"
    region "$work/$other" "$x" "$y" "$width" "$height" >"$work/region-b"
    [[ -s "$work/region-a" ]] || fail "the part ($x, $y, $width x $height) lies outside $picture"
    differ=$(diff "$work/region-a" "$work/region-b" | grep -c '^<' || true)
    if [[ $how == same ]]; then
        [[ $differ -eq 0 ]] || fail "$differ pixels of ($x, $y, $width x $height) differ between $picture and" \
            "$other (x y r g b): $(diff "$work/region-a" "$work/region-b" | grep -m2 '^[<>]' | tr '\n' ' ')"
        echo "run $name: ($x, $y, $width x $height) is the same in $picture and $other"
    else
        [[ $((differ * 10)) -ge $((width * height)) ]] ||
            fail "only $differ pixels of ($x, $y, $width x $height) differ between $picture and $other"
        echo "run $name: $differ pixels of ($x, $y, $width x $height) differ between $picture and $other"
    fi
done < <(grep -E '^expect (same|differ) ' "$run_file" || true)
# The words of a part of a picture of the front end: "expect contrast
# PICTURE X Y WIDTH HEIGHT [RRGGBB...]" asks that every word of the fonts'
# inks (or of the colours given) there stands at 4.5:1 or more against the
# pixels right beside its ink (velmora_text_contrast, named by
# VELMORA_TEXT_CONTRAST).
while read -r _ _ picture x y width height inks; do
    file="$work/$picture"
    [[ -f "$file" ]] || fail "picture $picture to measure was not written"
    [[ -x "${VELMORA_TEXT_CONTRAST:-}" ]] || fail "no contrast measure (VELMORA_TEXT_CONTRAST) for $picture"
    # shellcheck disable=SC2086 # the inks, one word each
    "$VELMORA_TEXT_CONTRAST" "$file" "$x" "$y" "$width" "$height" $inks >"$work/contrast" 2>&1 ||
        fail "words of $picture ($x, $y, $width x $height) stand below 4.5:1: $(grep -e BELOW -e '^no word' "$work/contrast" | head -6 | tr '\n' ';')"
    echo "run $name: the $(wc -l <"$work/contrast") words of $picture ($x, $y, $width x $height) stand at 4.5:1 or more," \
        "the least $(sed -n 's/.* \([0-9.]*\):1$/\1/p' "$work/contrast" | sort -n | head -1):1"
done < <(grep -E '^expect contrast ' "$run_file" || true)
# The game at two dumps: the same world, mission, fortresses and statistics.
dumped() {
    awk -F'\t' -v d="$1" '($1 == "game" || $1 == "fort" || $1 == "stat") && $2 == d { $2 = ""; print }' OFS='\t' "$log"
}
while read -r _ _ dump other; do
    dumped "$dump" >"$work/dump-a"
    dumped "$other" >"$work/dump-b"
    grep -q '^fort' "$work/dump-a" || fail "dump $dump holds no fortress"
    diff "$work/dump-a" "$work/dump-b" >/dev/null ||
        fail "the game of dump $other is not that of dump $dump: $(diff "$work/dump-a" "$work/dump-b" | tr '\t\n' ' ;')"
    echo "run $name: the game of dump $dump is back in dump $other: $(grep -c '^fort' "$work/dump-a") fortresses," \
        "$(grep '^game' "$work/dump-a" | tr '\t' ' ')"
done < <(grep -E '^expect same-game ' "$run_file" || true)
echo "run $name: passed ($(grep -c '^open' "$log") opens, ${#sums[@]} pictures)"
