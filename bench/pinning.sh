# Sourced by bench/run and bench/idle-cpu: `pin_to_cores N` sets `pinned` to the command prefix that runs a
# program on N of the cores this shell may use (taskset), or to nothing when N is empty. BENCH_CPUS names
# the cores ("0,1"); otherwise the first N allowed ones are taken. Prints the cores chosen to stderr.
pin_to_cores() {
    pinned=()
    local count="$1"
    [[ -z "$count" ]] && return 0
    if [[ ! "$count" =~ ^[1-9][0-9]*$ ]]; then
        echo "--cores: a count of cores (1 or more), not '$count'" >&2
        exit 2
    fi
    command -v taskset >/dev/null || { echo "--cores needs taskset (util-linux)" >&2; exit 2; }
    local cpus="${BENCH_CPUS:-}"
    if [[ -z "$cpus" ]]; then
        cpus="$(python3 -c 'import os, sys
allowed = sorted(os.sched_getaffinity(0))
n = int(sys.argv[1])
if n > len(allowed):
    sys.exit(f"--cores {n}: only {len(allowed)} cores may be used here")
print(",".join(map(str, allowed[:n])))' "$count")" || exit 2
    fi
    pinned=(taskset -c "$cpus")
    echo "pinned to cores $cpus" >&2
}
