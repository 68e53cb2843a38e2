#!/usr/bin/env bash
# The throughput limits of the copy engine: /IoRate and /IPG slow a copy to
# the rate they ask for. Prints each achieved rate beside the asked one and
# the goal (within 20 %); a benchmark, not a test.
#
#   bench/engine/throttle_bench.sh [build-dir]
#
# Environment:
#   SIZE_MB   size of the file copied (default 16)
#   RATES     /IoRate values in bytes per second (default "2M 4M 8M")
#   GAPS      /IPG values in milliseconds (default "10 20")
#   THREADS   also run /IoRate with /MT:n over n files of SIZE_MB/n each (default 4)
set -euo pipefail

BUILD=${1:-build}
ROBOCOPY=$(cd "$BUILD" && pwd)/robocopy
SIZE_MB=${SIZE_MB:-16}
RATES=${RATES:-2M 4M 8M}
GAPS=${GAPS:-10 20}
THREADS=${THREADS:-4}
[[ -x $ROBOCOPY ]] || { echo "no engine at $ROBOCOPY; build the robocopy target first" >&2; exit 1; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/tralvisync-throttle-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/one" "$WORK/many"
head -c $((SIZE_MB << 20)) /dev/urandom >"$WORK/one/data.bin"
for ((i = 0; i < THREADS; i++)); do
    head -c $(((SIZE_MB << 20) / THREADS)) /dev/urandom >"$WORK/many/part$i.bin"
done

bytes_of() {
    local n=${1%[KkMmGg]}
    case ${1: -1} in K | k) echo $((n << 10)) ;; M | m) echo $((n << 20)) ;; G | g) echo $((n << 30)) ;; *) echo "$n" ;; esac
}

# Copies a tree with the given switches; prints the achieved bytes per second.
rate_of() {
    local source=$1
    shift
    rm -rf "$WORK/dst"
    local start=$EPOCHREALTIME
    "$ROBOCOPY" "$source" "$WORK/dst" /R:0 /W:0 /NFL /NDL /NJH /NJS "$@" >/dev/null || true
    awk -v s="$start" -v e="$EPOCHREALTIME" -v b=$((SIZE_MB << 20)) 'BEGIN { printf "%.0f", b / (e - s) }'
}

report() {  # label asked achieved
    awk -v l="$1" -v a="$2" -v g="$3" 'BEGIN {
        d = (g - a) / a * 100
        printf "%-28s asked %8.2f MiB/s  achieved %8.2f MiB/s  %+6.1f %%  %s\n", l, a / 1048576, g / 1048576, d,
               (d <= 20 && d >= -20) ? "within 20 %" : "OUTSIDE 20 %"
    }'
}

echo "File of $SIZE_MB MiB; unthrottled: $(awk -v r="$(rate_of "$WORK/one")" 'BEGIN { printf "%.0f MiB/s", r / 1048576 }')"
for rate in $RATES; do
    report "/IoRate:$rate" "$(bytes_of "$rate")" "$(rate_of "$WORK/one" "/IoRate:$rate")"
    report "/IoRate:$rate /MT:$THREADS" "$(bytes_of "$rate")" "$(rate_of "$WORK/many" "/IoRate:$rate" "/MT:$THREADS")"
done
# /IPG pauses after every 64 KiB: at most 64 KiB per gap.
for gap in $GAPS; do
    report "/IPG:$gap" $((65536 * 1000 / gap)) "$(rate_of "$WORK/one" "/IPG:$gap")"
done
