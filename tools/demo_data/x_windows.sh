# Sourced by x_journey.sh and xvfb_screens.sh, inside the X server: what
# windows the program makes there. Needs xev and xwininfo (x11-utils).
#
#   watch_windows LOG       xev writes to LOG every window made on the screen
#                           from now on, mapped or not, and what becomes of
#                           it; its process id is left in watch_pid
#   window_events LOG       what LOG saw: "Event window" a line, in order
#   list_windows            the X server's top-level windows now, one a line:
#                           id, map state, geometry, name
#   one_window_fault LOG [WINDOW [BOX...]]
#                           prints what is wrong and fails unless the program
#                           mapped one window, once (WINDOW, when named, as
#                           xev and xwininfo write it: 0x...): a window made
#                           anew would be a second one, one hidden and shown
#                           again a second map. The windows SDL makes to
#                           probe OpenGL are never mapped. The windows of
#                           the message boxes named (BOX...) are left out.

watch_windows() {
    xev -root -event substructure >"$1" 2>&1 &
    watch_pid=$!
    # xev watches before the program, which takes far longer to reach its
    # window, connects.
    sleep 0.2
}

window_events() {
    [[ -e "$1" ]] || return 0
    awk '/^(Create|Map|Unmap|Destroy)Notify event, .*synthetic NO/ { kind = $1; next }
        kind != "" { if (match($0, /window 0x[0-9a-f]+/)) print kind, substr($0, RSTART + 7, RLENGTH - 7); kind = "" }' "$1"
}

list_windows() {
    local id
    for id in $(xwininfo -root -children 2>/dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p'); do
        xwininfo -id "$id" 2>/dev/null | awk -v id="$id" '
            /^xwininfo: Window id:/ { name = $0; sub(/^xwininfo: Window id: [^ ]* /, "", name) }
            /Map State:/ { state = $3 }
            /-geometry/ { geometry = $2 }
            END { printf "  %s %s %s %s\n", id, state, geometry, name }'
    done
}

one_window_fault() {
    local events mapped box
    events=$(window_events "$1")
    for box in "${@:3}"; do events=$(grep -v " $box\$" <<<"$events" || true); done
    mapped=$(awk '$1 == "MapNotify" { print $2 }' <<<"$events" | tr '\n' ' ')
    if [[ -n "${2:-}" ]] && ! grep -qx "CreateNotify $2" <<<"$events"; then
        echo "xev did not see the program's window $2 made"
        return 1
    fi
    if [[ -z "$mapped" || "$mapped" == *" "?* || ( -n "${2:-}" && "$mapped" != "$2 " ) ]]; then
        echo "the program mapped the windows '${mapped% }', not ${2:-one window} alone and once; what xev saw:"
        sed 's/^/  /' <<<"$events"
        return 1
    fi
}
