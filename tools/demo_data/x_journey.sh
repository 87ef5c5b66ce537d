#!/usr/bin/env bash
# Plays a journey through the window system: the program runs in a window
# under Xvfb on a copy of the demo data set with a fresh home, and the
# journey drives it as a player does, with X pointer and key events sent by
# xdotool (no input script feeds it). A journey is a bash file sourced here
# (tests/demo_data/journeys/*.journey); it calls the routines below.
#
#   start [switches...]      start the program (default: window nointro)
#   move X Y                 move the pointer to (X, Y) of the window
#   click X Y [button]       move there and click (button 1 = left, 3 = right)
#   down X Y | up X Y        press or release the left button there
#   key KEY...               press and release X keys (xdotool names: b, Escape, Return, ctrl+s)
#   hold KEY SECONDS         hold a key down for a while
#   text TEXT                type text
#   pause SECONDS            let real time pass
#   wait_log REGEX [SECONDS] wait until the run log has a line matching REGEX
#   wait_screen N [SECONDS]  wait until the program has entered shell screen N
#                            since the last input (as the scripts' "wait screen")
#   wait_frame NAME [SECS]   the same for a frame function (GameFrame, ShellFrame)
#   dump NAME                the program dumps its fortresses, message lines,
#                            set-up slots and statistics into the run log
#                            (needs "dumps NAME..." before start)
#   dumps NAME...            declare the dumps the journey will ask for
#   shot NAME                capture the screen to <out>/<journey>-NAME.png
#   log_since_mark REGEX     true when a line after the last input matches
#   expect_log REGEX         fail unless some line of the run log matches
#   fail MESSAGE             fail the journey
#   finish                   end the program (SIGTERM unless it has ended)
#
# The run log (VELMORA_RUN_LOG) is $work/run.log; the journey may read it.
# The screen is 640 x 480 unless the journey sets XJ_SCREEN before start
# (e.g. XJ_SCREEN=1024x768). The journey passes when it returns 0 and every
# shot it took is not blank (16 colours or more).
#
# Usage: tools/demo_data/x_journey.sh <program> <demo set> <journey> <out folder>
# Needs Xvfb, xvfb-run, xauth, xdotool, xwd (x11-apps) and netpbm.
set -euo pipefail
if [[ "${XJ_INSIDE:-}" != 1 ]]; then
    program=$(cd "$(dirname "${1:?program}")" && pwd)/$(basename "$1")
    set_dir=$(cd "${2:?demo set}" && pwd)
    journey=$(cd "$(dirname "${3:?journey}")" && pwd)/$(basename "$3")
    out=${4:?output folder}
    for tool in xvfb-run xauth xdotool xwd xwdtopnm pnmtopng ppmhist; do
        command -v "$tool" >/dev/null || { echo "x_journey: missing $tool" >&2; exit 2; }
    done
    mkdir -p "$out"
    out=$(cd "$out" && pwd)
    screen=$(sed -n 's/^XJ_SCREEN=\([0-9x]*\).*/\1/p' "$journey" | head -1)
    screen=${screen:-640x480}
    export XJ_INSIDE=1 XJ_PROGRAM="$program" XJ_SET="$set_dir" XJ_JOURNEY="$journey" XJ_OUT="$out"
    exec xvfb-run -a -s "-screen 0 ${screen}x24" bash "${BASH_SOURCE[0]}"
fi

name=$(basename "$XJ_JOURNEY" .journey)
work=$(mktemp -d)
pid=""
shots=()
declared_dumps=()
cleanup() {
    if [[ -n "$pid" ]] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; fi
    if [[ -n "${XJ_KEEP_LOG:-}" ]]; then cp "$work/run.log" "$XJ_KEEP_LOG" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
cp -R "$XJ_SET" "$work/data"
mkdir -p "$work/home"
: >"$work/run.log"
window=""
mark=0

fail() {
    echo "x_journey $name: $*" >&2
    echo "--- last lines of the run log:" >&2
    tail -15 "$work/run.log" >&2
    exit 1
}

dumps() { declared_dumps=("$@"); }

start() {
    local switches=("$@")
    [[ ${#switches[@]} -gt 0 ]] || switches=(window nointro)
    # The input script carries no input: it only waits for the journey's
    # signal files and writes the dumps it asks for.
    : >"$work/input"
    local frame=1 d
    for d in "${declared_dumps[@]}"; do
        echo "$frame await $work/dump-$d 1000000" >>"$work/input"
        echo "$((frame + 1)) dump $d" >>"$work/input"
        frame=$((frame + 2))
    done
    local script_env=()
    [[ ${#declared_dumps[@]} -eq 0 ]] || script_env=(VELMORA_INPUT_SCRIPT="$work/input")
    (
        cd "$work/data"
        # The leak check is left to the headless runs: the libraries SDL's
        # X11 video loads keep buffers at exit.
        exec env HOME="$work/home" XDG_DATA_HOME="$work/home" XDG_CONFIG_HOME="$work/home" \
            XDG_RUNTIME_DIR="$work/home" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
            VELMORA_HEADLESS=0 SDL_AUDIODRIVER=dummy VELMORA_SEED="${XJ_SEED:-1}" \
            VELMORA_RUN_LOG="$work/run.log" "${script_env[@]}" \
            timeout "${XJ_TIMEOUT:-900}" "$XJ_PROGRAM" "${switches[@]}"
    ) &
    pid=$!
    # The program runs under timeout, a process of its own: its window is
    # found by its title (one copy of the program runs on this X server).
    # The program may replace its first window as it sets its display up:
    # the window counts once the same one is found twice, half a second
    # apart, and answers a question about its place.
    local i found=""
    for i in $(seq 1 600); do
        window=$(xdotool search --onlyvisible --name '^Velmora$' 2>/dev/null | head -1 || true)
        if [[ -n "$window" && "$window" == "$found" ]] && xdotool getwindowgeometry "$window" >/dev/null 2>&1; then
            break
        fi
        found=$window
        window=""
        kill -0 "$pid" 2>/dev/null || fail "the program ended before its window showed"
        sleep 0.5
    done
    [[ -n "$window" ]] || fail "no window of the program showed"
    xdotool mousemove --window "$window" 10 10
}

alive() { kill -0 "$pid" 2>/dev/null || fail "the program has ended"; }
# The mark is taken before an input is sent: a program quick to answer
# logs its answer after the mark, never before it.
mark_now() { mark=$(wc -l <"$work/run.log"); }
input_done() { sleep "${XJ_STEP:-0.15}"; }
move() { alive; mark_now; xdotool mousemove --window "$window" "$1" "$2"; input_done; }
click() {
    alive
    xdotool mousemove --window "$window" "$1" "$2"
    sleep 0.05
    mark_now
    xdotool click "${3:-1}"
    input_done
}
down() { alive; mark_now; xdotool mousemove --window "$window" "$1" "$2" mousedown 1; input_done; }
up() { alive; mark_now; xdotool mousemove --window "$window" "$1" "$2" mouseup 1; input_done; }
key() { alive; mark_now; xdotool key --delay 60 "$@"; input_done; }
hold() { alive; mark_now; xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; input_done; }
text() { alive; mark_now; xdotool type --delay 60 "$1"; input_done; }
pause() { sleep "$1"; }

log_since_mark() { tail -n +"$((mark + 1))" "$work/run.log" | grep -qE "$1"; }
expect_log() { grep -qE "$1" "$work/run.log" || fail "the run log has no line like '$1'"; }
wait_log() {
    local pattern=$1 limit=${2:-30} t=0
    while ! grep -qE "$pattern" "$work/run.log"; do
        alive
        sleep 0.1
        t=$((t + 1))
        [[ $t -lt $((limit * 10)) ]] || fail "waited ${limit} s for a log line like '$pattern'"
    done
}
wait_since_mark() {
    local pattern=$1 limit=$2 what=$3 t=0
    while ! log_since_mark "$pattern"; do
        alive
        sleep 0.1
        t=$((t + 1))
        [[ $t -lt $((limit * 10)) ]] || fail "waited ${limit} s for $what"
    done
}
wait_screen() { wait_since_mark "^screen	[0-9]+	$1\$" "${2:-30}" "screen $1"; }
wait_frame() { wait_since_mark "^frame	[0-9]+	$1\$" "${2:-30}" "frame $1"; }

dump() {
    local d found=0
    for d in "${declared_dumps[@]}"; do [[ $d == "$1" ]] && found=1; done
    [[ $found -eq 1 ]] || fail "dump $1 was not declared with dumps before start"
    touch "$work/dump-$1"
    wait_log "^dump	[0-9]+	$1\$" 30
}

shot() {
    alive
    sleep "${XJ_SHOT_SETTLE:-0.4}"
    local png="$XJ_OUT/$name-$1.png"
    xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$png"
    shots+=("$png")
}

finish() {
    if [[ -n "$pid" ]]; then
        local t
        for t in $(seq 1 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        if kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; fi
        wait "$pid" 2>/dev/null || true
        pid=""
    fi
}

XJ_SCREEN=""
source "$XJ_JOURNEY"
finish
for png in "${shots[@]}"; do
    colours=$(pngtopnm "$png" | ppmhist -noheader | wc -l)
    [[ $colours -ge 16 ]] || { echo "x_journey $name: $png has $colours colours" >&2; exit 1; }
    echo "x_journey $name: $png ($colours colours)"
done
echo "x_journey $name: passed"
