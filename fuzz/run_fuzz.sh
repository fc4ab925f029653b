#!/usr/bin/env bash
# Builds one libFuzzer target with clang and runs it for a bounded time on its seed corpus.
# Usage: run_fuzz.sh SOURCE_DIR WORK_DIR SECONDS [TARGET [SEEDS]]
#   TARGET defaults to fuzz_dbf_open; SEEDS is a script that writes the corpus into the
#   directory it is given (.py), or a text file with one seed per line (default:
#   fuzz/make_seeds.py). All targets share one build in WORK_DIR/build.
set -euo pipefail
src=$1
work=$2
secs=${3:-20}
target=${4:-fuzz_dbf_open}
seeds=${5:-$src/fuzz/make_seeds.py}
cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  "-DCMAKE_CXX_FLAGS=-O1 -w" -DVYR1_SANITIZE=ON -DVYR1_FUZZ=ON -DVYR1_TESTS=OFF -DVYR1_BENCH=OFF >/dev/null
cmake --build "$work/build" --target "$target" -j "$(nproc)"
corpus="$work/corpus-$target"
rm -rf "$corpus"
mkdir -p "$corpus"
case "$seeds" in
  *.py) /usr/bin/python3 "$seeds" "$corpus" ;;
  *)
    n=0
    while IFS= read -r line || [ -n "$line" ]; do
      n=$((n + 1))
      printf '%s' "$line" >"$corpus/seed$n"
    done <"$seeds"
    ;;
esac
cd "$work"
"$work/build/fuzz/$target" -max_total_time="$secs" -seed=1 -rss_limit_mb=2048 \
  -print_final_stats=1 "$corpus"
