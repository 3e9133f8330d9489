#!/usr/bin/env bash
# A long soak: random player input over the whole game from build index 0, across scene changes.
#   tools/soak.sh [GAME_SECONDS] [SEED]        (default: an hour of game time, seed 1)
# Prints the exit status, the error and warning lines (counted), the scenes visited and the resident
# memory over time, which should stay flat.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-3600}"
seed="${2:-1}"
exe="$root/build/app/ironwing"
[ -x "$exe" ] || { echo "soak: build first (scripts/build build)"; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
start=$(date +%s)
timeout $((seconds / 10 + 600)) "$exe" run --data "$root/data" --settings "$work/settings.db" \
    --monkey "$seed" --seconds "$seconds" --log "$work/log.txt"
status=$?
echo "soak: seed $seed, $seconds s of game time in $(( $(date +%s) - start )) s, exit status $status" \
     "(124: hung, killed by the time limit)"
echo "soak: error and warning lines:"
grep -E '^\[[0-9]+\] (error|warning): ' "$work/log.txt" | sed -E 's/^\[[0-9]+\] //' | sort | uniq -c | sort -rn | head -40
echo "soak: scenes loaded:"
grep -oE 'scene "[^"]+" loaded' "$work/log.txt" | sort | uniq -c | sort -rn
echo "soak: resident memory:"
grep -E 'monkey: frame [0-9]+, resident memory' "$work/log.txt" | sed -E 's/^\[[0-9]+\] monkey: //'
exit $status
