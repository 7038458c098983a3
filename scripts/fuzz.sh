#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each over the golden files as seeds.
#   scripts/fuzz.sh            short bounded run (part of ./test)
#   scripts/fuzz.sh 600        each target for 600 seconds
#   scripts/fuzz.sh 0 1000000  each target for a million inputs
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
secondes=${1:-4}
runs=${2:--1}
b=${QON_FUZZ_BUILD:-$top/build-fuzz}
CC=clang CXX=clang++ cmake -S "$top/fuzz" -B "$b" -G Ninja >/dev/null
cmake --build "$b" -j"$(nproc)" >/dev/null
seeds="$b/seeds"
rm -rf "$seeds"; mkdir -p "$seeds"
find "$top/tests" \( -path '*/data/*' -o -path '*/cas/*' \) -type f -exec cp {} "$seeds/" \; 2>/dev/null || true
echo "fuzz: $(ls "$seeds" | wc -l) seed files"
status=0
for t in "$b"/fuzz_*; do
  [ -f "$t" ] && [ -x "$t" ] || continue
  n=$(basename "$t")
  # Inputs that once failed stay in fuzz/regressions/<target>/ and are always run.
  regressions="$top/fuzz/regressions/$n"
  mkdir -p "$regressions"
  work=$(mktemp -d)
  mkdir -p "$work/corpus"
  opts=(-timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/")
  if [ "$runs" -ge 0 ]; then opts+=(-runs="$runs"); else opts+=(-max_total_time="$secondes"); fi
  if "$t" "${opts[@]}" "$work/corpus" "$regressions" "$seeds" >"$work/log" 2>&1; then
    echo "fuzz: $n: $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/log" | grep -o '[0-9]*$') inputs, no finding"
  else
    echo "fuzz: $n: FINDING"; tail -40 "$work/log"; ls "$work"; status=1
  fi
  rm -rf "$work"
done
exit $status
