#!/usr/bin/env bash
# The versions folder's cost: a mirror after 1 % of the source's files were
# deleted and 1 % changed, with /VERSIONS (a relative folder, so on the same
# file system: renames and hard links, no data copied) beside the same mirror
# without it.
#
#   bench/engine/versions_bench.sh [build-dir]
#
# Environment:
#   FILES    files of the tree (default 200000), 1 KiB each ...
#   DIRS     ... in this many directories (default 1000)
#   REPEAT   runs of each kind, taking turns (default 5); each run gets a
#            destination of its own in the state before the mirror (a
#            hard-linked copy of one first mirror), so every run does the
#            same work; the median counts
#   WORK     scratch directory (default: a new one under /dev/shm if it has
#            room, else under $TMPDIR or /tmp; removed at the end unless given)
#
# Goals: the mirror with versions takes at most 1.1 x the one without, and
# its peak memory is the same (at most 1.05 x). Wall time and peak resident
# memory come from /usr/bin/time.
set -euo pipefail

BUILD=${1:-build}
ROBOCOPY=$(cd "$BUILD" && pwd)/robocopy
FILES=${FILES:-200000}
DIRS=${DIRS:-1000}
REPEAT=${REPEAT:-5}
[[ -x $ROBOCOPY ]] || { echo "no engine at $ROBOCOPY; build the robocopy target first" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "/usr/bin/time (package time) is needed" >&2; exit 1; }

if [[ -n ${WORK:-} ]]; then
    mkdir -p "$WORK"
else
    scratch=${TMPDIR:-/tmp}
    # the tree, its first mirror and the destinations' directories: about 3 KiB a file
    if [[ -d /dev/shm ]] && (($(df -Pk /dev/shm | awk 'NR == 2 { print $4 }') > FILES * 3 + 1048576)); then
        scratch=/dev/shm
    fi
    WORK=$(mktemp -d "$scratch/tralvisync-versions-bench-XXXXXX")
    trap 'rm -rf "$WORK"' EXIT
fi
SRC=$WORK/src BASE=$WORK/base

echo "tree of $FILES files of 1 KiB in $DIRS directories under $WORK"
block=$(head -c 1000 /dev/zero | tr '\0' 'x')
per=$(((FILES + DIRS - 1) / DIRS))
for ((d = 0; d < DIRS; d++)); do
    mkdir -p "$SRC/d$d"
    (cd "$SRC/d$d" && for ((f = 0; f < per && d * per + f < FILES; f++)); do printf '%s%06d\n' "$block" "$f" >"f$f.dat"; done)
done
"$ROBOCOPY" "$SRC" "$BASE" /E /NP /NFL /NDL /NJH /NJS /R:0 /W:0 >/dev/null || true

# 1 % deleted, another 1 % changed (new content, a newer time).
mapfile -t all < <(find "$SRC" -type f | sort)
deleted=0 changed=0
for ((i = 0; i < ${#all[@]}; i += 100)); do rm -f "${all[i]}"; deleted=$((deleted + 1)); done
for ((i = 50; i < ${#all[@]}; i += 100)); do printf 'changed\n' >>"${all[i]}"; touch -d '+1 min' "${all[i]}"; changed=$((changed + 1)); done
echo "source: $deleted files deleted, $changed changed"

# One destination per run, each the first mirror as it was.
for ((r = 0; r < REPEAT; r++)); do
    cp -al "$BASE" "$WORK/with-$r"
    cp -al "$BASE" "$WORK/without-$r"
done

declare -a WITH_S WITHOUT_S WITH_M WITHOUT_M
run() {  # kind, round: one mirror, its wall seconds and peak KiB appended
    local kind=$1 r=$2 out=$WORK/time.txt start
    local args=("$SRC" "$WORK/$kind-$r" /MIR /NP /R:0 /W:0)
    [[ $kind == with ]] && args+=(/VERSIONS:.versions)
    sync
    start=$EPOCHREALTIME
    /usr/bin/time -f '%M' -o "$out" "$ROBOCOPY" "${args[@]}" >"$WORK/$kind-$r.log" 2>&1 || true
    local s; s=$(awk -v s="$start" -v e="$EPOCHREALTIME" 'BEGIN { printf "%.3f", e - s }')
    if [[ $kind == with ]]; then WITH_S+=("$s"); WITH_M+=("$(tail -n 1 "$out")")
    else WITHOUT_S+=("$s"); WITHOUT_M+=("$(tail -n 1 "$out")"); fi
}
for ((r = 0; r < REPEAT; r++)); do
    if ((r % 2 == 0)); then run with "$r"; run without "$r"; else run without "$r"; run with "$r"; fi
done

# Both mirrors match the source; the versions hold exactly what went.
diff -r --exclude=.versions "$SRC" "$WORK/with-0" >/dev/null && diff -r "$SRC" "$WORK/without-0" >/dev/null ||
    echo "!! a mirror differs from the source"
kept=$(find "$WORK/with-0/.versions" -type f | wc -l)
((kept == deleted + changed)) || echo "!! $kept files kept, $((deleted + changed)) expected"
grep -h '^ *Versions :' "$WORK/with-0.log" || true

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
verdict() { awk -v r="$1" -v g="$2" 'BEGIN { print (r != "-" && r <= g) ? "met" : "MISSED" }'; }
ts=$(median "${WITH_S[@]}") tn=$(median "${WITHOUT_S[@]}")
ms=$(median "${WITH_M[@]}") mn=$(median "${WITHOUT_M[@]}")
r=$(ratio "$ts" "$tn")
printf 'mirror, %d files, 1 %% deleted + 1 %% changed: with versions %.3f s, without %.3f s, ratio %s (goal: at most 1.1, %s)\n' \
    "$FILES" "$ts" "$tn" "$r" "$(verdict "$r" 1.1)"
r=$(ratio "$ms" "$mn")
printf '  peak memory: with versions %s KiB, without %s KiB, ratio %s (goal: at most 1.05, %s)\n' "$ms" "$mn" "$r" \
    "$(verdict "$r" 1.05)"
echo "  each run (s): with ${WITH_S[*]}; without ${WITHOUT_S[*]}"
