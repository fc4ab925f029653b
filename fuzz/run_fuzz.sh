#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time on its seed
# corpus. Usage: run_fuzz.sh SOURCE_DIR WORK_DIR SECONDS
set -euo pipefail
src=$1
work=$2
secs=${3:-20}
cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  "-DCMAKE_CXX_FLAGS=-O1 -w" -DVYR1_SANITIZE=ON -DVYR1_FUZZ=ON -DVYR1_TESTS=OFF -DVYR1_BENCH=OFF >/dev/null
cmake --build "$work/build" --target fuzz_dbf_open -j "$(nproc)"
rm -rf "$work/corpus"
/usr/bin/python3 "$src/fuzz/make_seeds.py" "$work/corpus"
cd "$work"
"$work/build/fuzz/fuzz_dbf_open" -max_total_time="$secs" -seed=1 -rss_limit_mb=2048 \
  -print_final_stats=1 "$work/corpus"
