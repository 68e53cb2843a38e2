#!/usr/bin/env bash
# Speed of the copy engine beside cp -a and rsync -a on the same trees.
#
#   bench/engine/engine_bench.sh [build-dir]
#
# Environment (defaults give a quick run; the full-size run is
#   FILES=20000 DIRS=500 BIG_MB=1024 bench/engine/engine_bench.sh build):
#   FILES   small files in the tree (default 20000)
#   DIRS    directories they are spread over (default 500)
#   FILE_KB size of each small file in KiB (default 4)
#   BIG_MB  size of the single large file in MiB (default 256)
#   REPEAT  rounds per figure, the best one counts (default 3)
#   WORK    scratch directory (default: a new one under /tmp, removed at the end)
#
# Prints wall time and peak memory (with /usr/bin/time) per run and the ratios.
set -euo pipefail

BUILD=${1:-build}
ROBOCOPY=$(cd "$BUILD" && pwd)/robocopy
FILES=${FILES:-20000}
DIRS=${DIRS:-500}
FILE_KB=${FILE_KB:-4}
BIG_MB=${BIG_MB:-256}
[[ -x $ROBOCOPY ]] || { echo "no engine at $ROBOCOPY; build the robocopy target first" >&2; exit 1; }
command -v rsync >/dev/null || { echo "rsync is needed for the no-change comparison" >&2; exit 1; }

if [[ -n ${WORK:-} ]]; then mkdir -p "$WORK"; else WORK=$(mktemp -d /tmp/tralvisync-bench-XXXXXX); trap 'rm -rf "$WORK"' EXIT; fi

# Wall seconds of a command; peak resident memory in KiB goes to $PEAK.
measure() {
    local out=$WORK/measure.txt
    sync  # no run pays for the write-back of the one before
    if [[ -x /usr/bin/time ]]; then
        /usr/bin/time -f '%e %M' -o "$out" "$@" >/dev/null 2>&1 || true
        read -r SECONDS_TAKEN PEAK < <(tail -n 1 "$out")  # a non-zero exit adds a line before
    else
        local start end
        start=$(date +%s.%N); "$@" >/dev/null 2>&1 || true; end=$(date +%s.%N)
        SECONDS_TAKEN=$(echo "$end - $start" | bc); PEAK=-
    fi
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }

report() {  # label, engine seconds, engine peak, peer label, peer seconds, peer peak
    printf '%-34s engine %7.2f s (%6s KiB)   %-8s %7.2f s (%6s KiB)   ratio %s\n' \
        "$1" "$2" "$3" "$4" "$5" "$6" "$(ratio "$2" "$5")"
}

echo "== building trees in $WORK: $FILES files of $FILE_KB KiB in $DIRS dirs; one file of $BIG_MB MiB"
block=$(head -c $((FILE_KB * 1024)) /dev/zero | tr '\0' 'x')
mkdir -p "$WORK/small"
per_dir=$(( (FILES + DIRS - 1) / DIRS ))
for ((d = 0; d < DIRS; d++)); do
    dir="$WORK/small/d$d"; mkdir -p "$dir"
    for ((f = 0; f < per_dir && d * per_dir + f < FILES; f++)); do printf '%s%d' "$block" "$f" >"$dir/f$f.dat"; done
done
mkdir -p "$WORK/big"
head -c $((BIG_MB * 1024 * 1024)) /dev/urandom >"$WORK/big/large.bin"
sync
cat "$WORK"/small/*/* "$WORK/big/large.bin" >/dev/null  # both sides start with a warm cache

# Each figure is the best of REPEAT rounds (default 3); in every round the
# peer and the engine take turns, so other load on the machine counts least.
REPEAT=${REPEAT:-3}
declare -A BEST_S BEST_M
keep_best() {  # key: remembers the last measurement if it is the fastest so far
    if [[ -z ${BEST_S[$1]:-} ]] || awk -v a="$SECONDS_TAKEN" -v b="${BEST_S[$1]}" 'BEGIN { exit !(a < b) }'; then
        BEST_S[$1]=$SECONDS_TAKEN; BEST_M[$1]=$PEAK
    fi
}

for tree in small big; do
    for ((round = 0; round < REPEAT; round++)); do
        rm -rf "$WORK/cp-$tree" "$WORK/rc-$tree" "$WORK/mt-$tree"
        # The kernel's page-cache work after a large copy lands on whichever
        # run comes next, so the order turns from round to round.
        order=(cp rc mt)
        for ((shift = 0; shift < round % 3; shift++)); do order=("${order[@]:1}" "${order[0]}"); done
        for who in "${order[@]}"; do
            case $who in
                cp) measure cp -a "$WORK/$tree" "$WORK/cp-$tree" ;;
                rc) measure "$ROBOCOPY" "$WORK/$tree" "$WORK/rc-$tree" /E /NP /R:0 /W:0 ;;
                mt) measure "$ROBOCOPY" "$WORK/$tree" "$WORK/mt-$tree" /E /NP /R:0 /W:0 /MT:8 ;;
            esac
            keep_best "$who"
        done
    done
    report "fresh copy, $tree tree" "${BEST_S[rc]}" "${BEST_M[rc]}" "cp -a" "${BEST_S[cp]}" "${BEST_M[cp]}"
    report "fresh copy /MT:8, $tree tree" "${BEST_S[mt]}" "${BEST_M[mt]}" "cp -a" "${BEST_S[cp]}" "${BEST_M[cp]}"

    rm -rf "$WORK/rs-$tree"
    rsync -a "$WORK/$tree/" "$WORK/rs-$tree/"
    for ((round = 0; round < REPEAT; round++)); do
        measure rsync -a "$WORK/$tree/" "$WORK/rs-$tree/"; keep_best rs
        measure "$ROBOCOPY" "$WORK/$tree" "$WORK/rc-$tree" /E /NP /R:0 /W:0; keep_best nc
    done
    report "no-change run, $tree tree" "${BEST_S[nc]}" "${BEST_M[nc]}" "rsync -a" "${BEST_S[rs]}" "${BEST_M[rs]}"
    BEST_S=(); BEST_M=()
done
diff -r "$WORK/small" "$WORK/rc-small" >/dev/null && cmp -s "$WORK/big/large.bin" "$WORK/rc-big/large.bin" &&
    echo "== copies verified identical"
