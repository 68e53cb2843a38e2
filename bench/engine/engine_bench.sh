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
#   DEPTH   levels of the nested-directory chain (default 2000)
#   WORK    scratch directory (default: a new one under /tmp, removed at the end)
#
# Prints wall time and peak memory (with /usr/bin/time) per run, the ratios
# and the goals: a fresh copy of small files at most 0.9 x cp -a, a re-run
# with nothing or 1 % changed at most 0.8 x rsync -a, /MT:4 no slower than one
# thread, a chain of 2,000 nested directories in under a second.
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

# Wall seconds of a command; peak resident memory in KiB goes to $PEAK, the
# processor time (user and system) to $CPU.
measure() {
    local out=$WORK/measure.txt
    sync  # no run pays for the write-back of the one before
    if [[ -x /usr/bin/time ]]; then
        /usr/bin/time -f '%e %M %U %S' -o "$out" "$@" >/dev/null 2>&1 || true
        read -r SECONDS_TAKEN PEAK user system < <(tail -n 1 "$out")  # a non-zero exit adds a line before
        CPU=$(awk -v u="$user" -v s="$system" 'BEGIN { printf "%.2f", u + s }')
    else
        local start end
        start=$(date +%s.%N); "$@" >/dev/null 2>&1 || true; end=$(date +%s.%N)
        SECONDS_TAKEN=$(echo "$end - $start" | bc); PEAK=-; CPU=-
    fi
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }

report() {  # label, engine seconds, engine peak, peer label, peer seconds, peer peak, goal
    printf '%-34s engine %7.2f s (%6s KiB)   %-8s %7.2f s (%6s KiB)   ratio %s%s\n' \
        "$1" "$2" "$3" "$4" "$5" "$6" "$(ratio "$2" "$5")" "${7:+ (goal: at most $7)}"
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

# Each figure is the best of REPEAT rounds; in every round the tools take
# turns, so other load on the machine counts least.
REPEAT=${REPEAT:-3}
declare -A BEST_S BEST_M BEST_C
keep_best() {  # key: remembers the last measurement if it is the fastest so far
    if [[ -z ${BEST_S[$1]:-} ]] || awk -v a="$SECONDS_TAKEN" -v b="${BEST_S[$1]}" 'BEGIN { exit !(a < b) }'; then
        BEST_S[$1]=$SECONDS_TAKEN; BEST_M[$1]=$PEAK; BEST_C[$1]=$CPU
    fi
}
# label, engine key, peer label, peer key, goal for engine/peer (empty: none)
compare() {
    report "$1" "${BEST_S[$2]}" "${BEST_M[$2]}" "$3" "${BEST_S[$4]}" "${BEST_M[$4]}" "$5"
}
turn() {  # round, words...: prints the words rotated by the round
    local round=$1; shift; local words=("$@") i
    for ((i = 0; i < ${#words[@]}; i++)); do printf '%s ' "${words[(i + round) % ${#words[@]}]}"; done
}
RC=(/E /NP /R:0 /W:0)

for tree in small big; do
    for ((round = 0; round < REPEAT; round++)); do
        rm -rf "$WORK/cp-$tree" "$WORK/rc-$tree" "$WORK/mt-$tree"
        # The kernel's page-cache work after a large copy lands on whichever
        # run comes next, so the order turns from round to round.
        for who in $(turn "$round" cp rc mt); do
            case $who in
                cp) measure cp -a "$WORK/$tree" "$WORK/cp-$tree" ;;
                rc) measure "$ROBOCOPY" "$WORK/$tree" "$WORK/rc-$tree" "${RC[@]}" ;;
                mt) measure "$ROBOCOPY" "$WORK/$tree" "$WORK/mt-$tree" "${RC[@]}" /MT:4 ;;
            esac
            keep_best "$who"
        done
    done
    diff -r "$WORK/$tree" "$WORK/rc-$tree" >/dev/null && diff -r "$WORK/$tree" "$WORK/mt-$tree" >/dev/null ||
        echo "!! the fresh copies of the $tree tree differ from it"
    if [[ $tree == small ]]; then
        compare "fresh copy, small files" rc "cp -a" cp 0.9
        compare "fresh copy /MT:4, small files" mt "1 thread" rc 1.0
    else
        compare "fresh copy, one large file" rc "cp -a" cp ""
        compare "fresh copy /MT:4, one large file" mt "1 thread" rc ""
    fi

    rm -rf "$WORK/rs-$tree"
    rsync -a "$WORK/$tree/" "$WORK/rs-$tree/"
    for ((round = 0; round < REPEAT; round++)); do
        measure rsync -a "$WORK/$tree/" "$WORK/rs-$tree/"; keep_best rs
        measure "$ROBOCOPY" "$WORK/$tree" "$WORK/rc-$tree" "${RC[@]}"; keep_best nc
    done
    [[ $tree == small ]] && compare "unchanged re-run, small files" nc "rsync -a" rs 0.8
    [[ $tree == big ]] && compare "unchanged re-run, one large file" nc "rsync -a" rs ""

    if [[ $tree == small ]]; then
        # 1 % of the files get new content (same size, newer time) before every round.
        mapfile -t all < <(find "$WORK/small" -type f | sort)
        step=100
        for ((round = 0; round < REPEAT; round++)); do
            for ((i = round; i < ${#all[@]}; i += step)); do printf '%05d' "$round" | dd of="${all[i]}" bs=5 count=1 conv=notrunc status=none; done
            measure rsync -a "$WORK/small/" "$WORK/rs-small/"; keep_best rs1
            measure "$ROBOCOPY" "$WORK/small" "$WORK/rc-small" "${RC[@]}"; keep_best nc1
        done
        compare "1 % changed re-run, small files" nc1 "rsync -a" rs1 0.8
    fi
    BEST_S=(); BEST_M=(); BEST_C=()
done
diff -r "$WORK/small" "$WORK/rc-small" >/dev/null && echo "== copies verified identical" ||
    echo "!! the re-run copy differs from the changed tree"

# A chain of nested directories: the cost of one directory must not grow with its depth.
DEPTH=${DEPTH:-2000}
mkdir -p "$WORK/chain"
(cd "$WORK/chain" && for ((i = 0; i < DEPTH; i += 100)); do
    mkdir -p "$(printf 'd/%.0s' $(seq 100))" && cd "$(printf 'd/%.0s' $(seq 100))"; done && echo bottom >f)
for ((round = 0; round < REPEAT; round++)); do
    rm -rf "$WORK/chain-copy"
    measure "$ROBOCOPY" "$WORK/chain" "$WORK/chain-copy" "${RC[@]}"; keep_best chain
done
printf '%-34s engine %7.2f s (%6s KiB)   processor time %s s   goal: under 1 s\n' \
    "chain of $DEPTH directories" "${BEST_S[chain]}" "${BEST_M[chain]}" "${BEST_C[chain]}"
