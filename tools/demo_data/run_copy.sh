# Sourced by the scripted-run players (tests/demo_data/scripted_run.sh,
# tools/demo_data/xvfb_screens.sh): prepare_run_copy SET RUN WORK makes in
# WORK the copy of the demo set a run plays on (WORK/data, a fresh
# WORK/home), its input script (WORK/input, "@PICTURES@" naming WORK), the
# player's settings its "setting OFFSET VALUE" lines ask for, and sets the
# array run_switches to its "switches" line (else a window, no intro).
prepare_run_copy() {
    local set_dir="$1" run_file="$2" work="$3" offset value
    cp -R "$set_dir" "$work/data"
    mkdir -p "$work/home"
    grep -E '^[0-9]+ ' "$run_file" | sed "s|@PICTURES@|$work|g" >"$work/input"
    read -r -a run_switches < <(sed -n 's/^switches //p' "$run_file"; echo)
    [[ ${#run_switches[@]} -gt 0 ]] || run_switches=(window nointro)
    while read -r _ offset value; do
        [[ -f $work/data/Current.str ]] || cp "$work/data/Default.str" "$work/data/Current.str"
        printf "\\x$(printf %02x "$value")" | dd of="$work/data/Current.str" bs=1 seek="$offset" conv=notrunc status=none
    done < <(grep -E '^setting ' "$run_file" || true)
}
