# shellcheck shell=bash
# Times the phases of a script. Source this file, call `phase NAME` as each phase begins and
# `phase_report` at the end (from an EXIT trap, so a failed run shows where its time went too).

PHASE_NAMES=()
PHASE_SECONDS=()
_phase_started=""

_phase_close() {
    if [ -n "$_phase_started" ]; then
        PHASE_SECONDS+=($((EPOCHSECONDS - _phase_started)))
        _phase_started=""
    fi
}

phase() {
    _phase_close
    PHASE_NAMES+=("$1")
    _phase_started=$EPOCHSECONDS
}

_phase_clock() {
    printf '%d:%02d' $(($1 / 60)) $(($1 % 60))
}

# phase_report PREFIX [STATUS]: one line per phase (minutes:seconds) and the total; with a non-zero
# STATUS the last phase is marked as the one that failed.
phase_report() {
    local prefix=$1 status=${2:-0} total=0 i mark
    _phase_close
    [ ${#PHASE_NAMES[@]} -gt 0 ] || return 0
    echo "$prefix: time per phase"
    for i in "${!PHASE_NAMES[@]}"; do
        mark=""
        if [ "$status" -ne 0 ] && [ "$i" -eq $((${#PHASE_NAMES[@]} - 1)) ]; then mark="  (failed)"; fi
        printf '  %-10s %8s%s\n' "${PHASE_NAMES[$i]}" "$(_phase_clock "${PHASE_SECONDS[$i]}")" "$mark"
        total=$((total + PHASE_SECONDS[i]))
    done
    printf '  %-10s %8s\n' total "$(_phase_clock "$total")"
}
