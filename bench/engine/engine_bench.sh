#!/usr/bin/env bash
# Speed and memory of the copy engine beside cp -a and rsync -a on the same trees.
#
#   bench/engine/engine_bench.sh [build-dir]
#
# The defaults are the full sizes the goals speak of (a run takes a while and
# needs about 5 GB of scratch space); QUICK=1 shrinks every tree a hundredfold.
# Environment:
#   SMALL_TREES  trees of 4 KiB files as files:dirs (default "20000:500 200000:1000")
#   MILLION      empty files of the large tree (default 1000000) ...
#   MILLION_DIRS ... spread over this many directories (default 1000)
#   FLAT         empty files in one single directory (default 500000)
#   BIG_MB       size of the single large file in MiB (default 256)
#   DEPTH        levels of the nested-directory chain (default 2000)
#   THREADS      n of the /MT:n runs (default 4)
#   REPEAT       rounds per figure, the best one counts (default 3)
#   ONLY_SMALL   1: only the trees of 4 KiB files (SMALL_TREES), none of the large ones
#   WORK         scratch directory (default: a new one under $TMPDIR or /tmp, removed at the end)
#
# Every figure is the best of REPEAT rounds, the tools taking turns in each
# round, so that other load on the machine counts least; wall time and peak
# memory come from /usr/bin/time. Each ratio is printed beside its goal:
#   fresh copy of 4 KiB files         at most 0.8 x cp -a
#   fresh copy of the million tree    at most 0.61 x cp -a
#   unchanged re-run                  at most 0.7 x rsync -a, on every tree, and at most
#                                     as long as find listing size and time of both trees
#   re-run with 1 % of 4 KiB files changed  at most 0.8 x rsync -a
#   mirror after deleting 1 %         at most 0.6 x rsync -a --delete
#   peak memory                       at most rsync's (or cp's), on every tree
#   /MT:n                             never slower than one thread, on every tree
#   chain of 2,000 nested directories under a second
set -euo pipefail

BUILD=${1:-build}
ROBOCOPY=$(cd "$BUILD" && pwd)/robocopy
if [[ -n ${QUICK:-} ]]; then
    : "${SMALL_TREES:=200:5 2000:10}" "${MILLION:=10000}" "${MILLION_DIRS:=10}" "${FLAT:=5000}" "${BIG_MB:=16}" "${DEPTH:=2000}"
fi
SMALL_TREES=${SMALL_TREES:-20000:500 200000:1000}
MILLION=${MILLION:-1000000}
MILLION_DIRS=${MILLION_DIRS:-1000}
FLAT=${FLAT:-500000}
BIG_MB=${BIG_MB:-256}
DEPTH=${DEPTH:-2000}
THREADS=${THREADS:-4}
REPEAT=${REPEAT:-3}
[[ -x $ROBOCOPY ]] || { echo "no engine at $ROBOCOPY; build the robocopy target first" >&2; exit 1; }
command -v rsync >/dev/null || { echo "rsync is needed for the re-run comparisons" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "/usr/bin/time (package time) is needed for the peak memory" >&2; exit 1; }

if [[ -n ${WORK:-} ]]; then mkdir -p "$WORK"; else WORK=$(mktemp -d "${TMPDIR:-/tmp}/tralvisync-bench-XXXXXX"); trap 'rm -rf "$WORK"' EXIT; fi

# Wall seconds of a command to $SECONDS_TAKEN (to the millisecond: /usr/bin/time
# gives hundredths, too coarse for the runs that take almost nothing), its peak
# resident memory in KiB to $PEAK.
measure() {
    local out=$WORK/measure.txt start
    sync  # no run pays for the write-back of the one before
    start=$EPOCHREALTIME
    /usr/bin/time -f '%M' -o "$out" "$@" >/dev/null 2>&1 || true
    SECONDS_TAKEN=$(awk -v s="$start" -v e="$EPOCHREALTIME" 'BEGIN { printf "%.3f", e - s }')
    PEAK=$(tail -n 1 "$out")  # a non-zero exit adds a line before
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
within() { awk -v r="$1" -v g="$2" 'BEGIN { exit !(r != "-" && r <= g) }'; }
verdict() { [[ -z $2 ]] && return; within "$1" "$2" && echo "  (goal: at most $2, met)" || echo "  (goal: at most $2, MISSED)"; }

declare -A BEST_S BEST_M
keep_best() {  # key: remembers the last measurement if it is the fastest so far
    if [[ -z ${BEST_S[$1]:-} ]] || awk -v a="$SECONDS_TAKEN" -v b="${BEST_S[$1]}" 'BEGIN { exit !(a < b) }'; then
        BEST_S[$1]=$SECONDS_TAKEN; BEST_M[$1]=$PEAK
    fi
}
# label, key, peer label, peer key, time goal; then, for the memory goal
# (at most the peer's peak), the peer's key and label
compare() {
    local r; r=$(ratio "${BEST_S[$2]}" "${BEST_S[$4]}")
    printf '%-56s %8.3f s   %-9s %8.3f s   ratio %s%s\n' "$1" "${BEST_S[$2]}" "$3" "${BEST_S[$4]}" "$r" "$(verdict "$r" "$5")"
    if [[ -n ${6:-} ]]; then
        r=$(ratio "${BEST_M[$2]}" "${BEST_M[$6]}")
        printf '%-56s %8s KiB %-9s %8s KiB ratio %s%s\n' "  peak memory" "${BEST_M[$2]}" "$7" "${BEST_M[$6]}" "$r" "$(verdict "$r" 1.0)"
    fi
}
turn() {  # round, words...: prints the words rotated by the round
    local round=$1; shift; local words=("$@") i
    for ((i = 0; i < ${#words[@]}; i++)); do printf '%s ' "${words[(i + round) % ${#words[@]}]}"; done
}
RC=(/E /NP /R:0 /W:0)
MT=("${RC[@]}" "/MT:$THREADS")

# dir, files, dirs (0: all in dir itself), KiB per file (0: empty)
make_tree() {
    local root=$1 files=$2 dirs=$3 kb=$4 per d f dir block
    block=$(head -c $((kb * 1024)) /dev/zero | tr '\0' 'x')
    ((dirs > 0)) || dirs=1
    per=$(((files + dirs - 1) / dirs))
    for ((d = 0; d < dirs; d++)); do
        dir=$root; [[ $3 -gt 0 ]] && dir=$root/d$d
        mkdir -p "$dir"
        local n=$((files - d * per < per ? files - d * per : per))
        ((n > 0)) || continue
        if ((kb == 0)); then
            (cd "$dir" && printf 'f%d.dat\0' $(seq 0 $((n - 1))) | xargs -0 touch)
        else
            for ((f = 0; f < n; f++)); do printf '%s%d' "$block" "$f" >"$dir/f$f.dat"; done
        fi
    done
}

# tree, label, goal vs cp -a: a fresh copy by cp -a, rsync -a, the engine and
# the engine with /MT.
fresh_copy() {
    local tree=$1 label=$2 goal=$3 round who
    BEST_S=(); BEST_M=()
    for ((round = 0; round < REPEAT; round++)); do
        rm -rf "$WORK/cp-$tree" "$WORK/rs-$tree" "$WORK/rc-$tree" "$WORK/mt-$tree"
        # The kernel's page-cache work after a large copy lands on whichever
        # run comes next, so the order turns from round to round.
        for who in $(turn "$round" cp rs rc mt); do
            case $who in
                cp) measure cp -a "$WORK/$tree" "$WORK/cp-$tree" ;;
                rs) measure rsync -a "$WORK/$tree/" "$WORK/rs-$tree/" ;;
                rc) measure "$ROBOCOPY" "$WORK/$tree" "$WORK/rc-$tree" "${RC[@]}" ;;
                mt) measure "$ROBOCOPY" "$WORK/$tree" "$WORK/mt-$tree" "${MT[@]}" ;;
            esac
            keep_best "$who"
        done
    done
    diff -r "$WORK/$tree" "$WORK/rc-$tree" >/dev/null && diff -r "$WORK/$tree" "$WORK/mt-$tree" >/dev/null ||
        echo "!! the fresh copies of $tree differ from it"
    rm -rf "$WORK/cp-$tree"
    compare "fresh copy, $label" rc "cp -a" cp "$goal" rs "rsync -a"
    compare "fresh copy /MT:$THREADS, $label" mt "1 thread" rc 1.0
}

# tree, label, goal vs rsync -a: nothing changed since the last run. /MT
# re-runs the single thread's destination, so that the two differ only in
# their threads, not in the state of the tree each left behind.
rerun() {
    local tree=$1 label=$2 goal=$3 round who
    BEST_S=(); BEST_M=()
    for ((round = 0; round < REPEAT; round++)); do
        for who in $(turn "$round" rs rc mt fd); do
            case $who in
                rs) measure rsync -a "$WORK/$tree/" "$WORK/rs-$tree/" ;;
                rc) measure "$ROBOCOPY" "$WORK/$tree" "$WORK/rc-$tree" "${RC[@]}" ;;
                mt) measure "$ROBOCOPY" "$WORK/$tree" "$WORK/rc-$tree" "${MT[@]}" ;;
                fd) measure find "$WORK/$tree" "$WORK/rc-$tree" -printf '%s %T@\n' ;;
            esac
            keep_best "$who"
        done
    done
    compare "unchanged re-run, $label" rc "rsync -a" rs "$goal" rs "rsync -a"
    compare "unchanged re-run, $label" rc "find" fd 1.0
    compare "unchanged re-run /MT:$THREADS, $label" mt "1 thread" rc 1.0
}

# tree, label, goal vs rsync -a --delete: 1 % of the source's files go before every round.
mirror() {
    local tree=$1 label=$2 goal=$3 round who i
    BEST_S=(); BEST_M=()
    mapfile -t all < <(find "$WORK/$tree" -type f | sort)
    for ((round = 0; round < REPEAT; round++)); do
        for ((i = round; i < ${#all[@]}; i += 100)); do rm -f "${all[i]}"; done
        for who in $(turn "$round" rs rc mt); do
            case $who in
                rs) measure rsync -a --delete "$WORK/$tree/" "$WORK/rs-$tree/" ;;
                rc) measure "$ROBOCOPY" "$WORK/$tree" "$WORK/rc-$tree" /MIR /NP /R:0 /W:0 ;;
                mt) measure "$ROBOCOPY" "$WORK/$tree" "$WORK/mt-$tree" /MIR /NP /R:0 /W:0 "/MT:$THREADS" ;;
            esac
            keep_best "$who"
        done
    done
    diff -r "$WORK/$tree" "$WORK/rc-$tree" >/dev/null && diff -r "$WORK/$tree" "$WORK/mt-$tree" >/dev/null ||
        echo "!! the mirrors of $tree differ from it"
    compare "mirror after deleting 1 %, $label" rc "rsync" rs "$goal" rs "rsync"
    compare "mirror /MT:$THREADS, $label" mt "1 thread" rc 1.0
}

# tree, label, goal vs rsync -a: 1 % of the files get new content (same size,
# newer time) before every round.
changed_rerun() {
    local tree=$1 label=$2 goal=$3 round who i
    BEST_S=(); BEST_M=()
    mapfile -t all < <(find "$WORK/$tree" -type f | sort)
    for ((round = 0; round < REPEAT; round++)); do
        for ((i = round; i < ${#all[@]}; i += 100)); do
            printf '%05d' "$round" | dd of="${all[i]}" bs=5 count=1 conv=notrunc status=none
        done
        for who in $(turn "$round" rs rc); do
            case $who in
                rs) measure rsync -a "$WORK/$tree/" "$WORK/rs-$tree/" ;;
                rc) measure "$ROBOCOPY" "$WORK/$tree" "$WORK/rc-$tree" "${RC[@]}" ;;
            esac
            keep_best "$who"
        done
    done
    diff -r "$WORK/$tree" "$WORK/rc-$tree" >/dev/null || echo "!! the re-run copy of $tree differs from it"
    compare "1 % changed re-run, $label" rc "rsync -a" rs "$goal" rs "rsync -a"
}

drop() { rm -rf "$WORK/$1" "$WORK/rc-$1" "$WORK/mt-$1" "$WORK/rs-$1" "$WORK/cp-$1"; }

echo "== scratch space: $WORK; best of $REPEAT rounds; $(nproc) processors; load: $(cut -d' ' -f1-3 /proc/loadavg)"

for spec in $SMALL_TREES; do
    files=${spec%%:*} dirs=${spec##*:}
    label="$files files of 4 KiB in $dirs dirs"
    make_tree "$WORK/small" "$files" "$dirs" 4
    find "$WORK/small" -type f -exec cat {} + >/dev/null  # both sides start with a warm cache
    fresh_copy small "$label" 0.8
    rerun small "$label" 0.7
    changed_rerun small "$label" 0.8
    drop small
done

[[ -n ${ONLY_SMALL:-} ]] && exit 0

label="$MILLION empty files in $MILLION_DIRS dirs"
make_tree "$WORK/million" "$MILLION" "$MILLION_DIRS" 0
fresh_copy million "$label" 0.61
rerun million "$label" 0.7
mirror million "$label" 0.6
drop million

label="$FLAT empty files in one dir"
make_tree "$WORK/flat" "$FLAT" 0 0
fresh_copy flat "$label" ""
rerun flat "$label" 0.7
drop flat

mkdir -p "$WORK/big"
head -c $((BIG_MB * 1024 * 1024)) /dev/urandom >"$WORK/big/large.bin"
fresh_copy big "one file of $BIG_MB MiB" ""
rerun big "one file of $BIG_MB MiB" ""
drop big

# A chain of nested directories: the cost of one directory must not grow with its depth.
BEST_S=(); BEST_M=()
mkdir -p "$WORK/chain"
(cd "$WORK/chain" && for ((i = 0; i < DEPTH; i += 100)); do
    mkdir -p "$(printf 'd/%.0s' $(seq 100))" && cd "$(printf 'd/%.0s' $(seq 100))"; done && echo bottom >f)
for ((round = 0; round < REPEAT; round++)); do
    rm -rf "$WORK/chain-copy"
    measure "$ROBOCOPY" "$WORK/chain" "$WORK/chain-copy" "${RC[@]}"; keep_best chain
done
printf '%-56s %8.3f s   (%s KiB)%s\n' "chain of $DEPTH directories (goal in seconds)" "${BEST_S[chain]}" \
    "${BEST_M[chain]}" "$(verdict "${BEST_S[chain]}" 1.0)"
