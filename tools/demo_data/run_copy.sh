# Sourced by the scripted-run players (tests/demo_data/scripted_run.sh,
# tools/demo_data/xvfb_screens.sh, tests/demo_data/network_run.sh).
#
# apply_run_settings DATA SCRIPT: writes into the player's settings of the
# data copy DATA (Current.str, made from Default.str if missing) each byte
# the script's "setting OFFSET VALUE" lines ask for.
apply_run_settings() {
    local data="$1" script="$2" offset value
    while read -r _ offset value; do
        [[ -f $data/Current.str ]] || cp "$data/Default.str" "$data/Current.str"
        printf "\\x$(printf %02x "$value")" | dd of="$data/Current.str" bs=1 seek="$offset" conv=notrunc status=none
    done < <(grep -E '^setting ' "$script" || true)
}

# prepare_run_copy SET RUN WORK makes in WORK the copy of the demo set a run
# plays on (WORK/data, a fresh WORK/home), its input script (WORK/input,
# "@PICTURES@" naming WORK), the player's settings its "setting" lines ask
# for, and sets the array run_switches to its "switches" line (else a
# window, no intro).
prepare_run_copy() {
    local set_dir="$1" run_file="$2" work="$3"
    cp -R "$set_dir" "$work/data"
    mkdir -p "$work/home"
    grep -E '^[0-9]+ ' "$run_file" | sed "s|@PICTURES@|$work|g" >"$work/input"
    read -r -a run_switches < <(sed -n 's/^switches //p' "$run_file"; echo)
    [[ ${#run_switches[@]} -gt 0 ]] || run_switches=(window nointro)
    apply_run_settings "$work/data" "$run_file"
}
