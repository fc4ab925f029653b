#!/usr/bin/env bash
# Runs one libFuzzer target for a bounded time on its seed corpus.
# Usage: run_fuzz.sh SOURCE_DIR WORK_DIR SECONDS [TARGET [SEEDS]]
#   TARGET defaults to fuzz_dbf_open; SEEDS is a script that writes the corpus into the
#   directory it is given (.py), or a text file with one seed per line (default:
#   fuzz/make_seeds.py). The targets come from the clang build in WORK_DIR/build, which
#   the suite's build makes (tests/fuzz_build.cmake); each target has its own corpus.
set -euo pipefail
src=$1
work=$2
secs=${3:-20}
target=${4:-fuzz_dbf_open}
seeds=${5:-$src/fuzz/make_seeds.py}
program="$work/build/fuzz/$target"
if [ ! -x "$program" ]; then
  echo "run_fuzz.sh: $program is missing: build the suite first (cmake --build)" >&2
  exit 1
fi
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
# Crash files of a run go to a directory of its own: the runs of the suite go in parallel.
mkdir -p "$work/out-$target"
cd "$work/out-$target"
# The run's files go under a temporary directory of its own, and must be gone after it; none
# may land in /tmp whatever TMPDIR says.
scratch="$work/tmp-$target"
rm -rf "$scratch"
mkdir -p "$scratch"
# Only what appears in /tmp while the target runs is its stray: /tmp may hold older files
# under the same process number (numbers come round again), from other programs or runs.
started="$work/started-$target"
touch "$started"
TMPDIR="$scratch" "$program" -max_total_time="$secs" -seed=1 -rss_limit_mb=2048 \
  -print_final_stats=1 "$corpus" &
pid=$!
wait "$pid"
left=$(find "$scratch" -mindepth 1 -print -quit)
# Other programs' files come and go in /tmp meanwhile: only the names of this run's process
# are looked at, each if it is still there.
strays=
for f in /tmp/*_"$pid" /tmp/*_"$pid".*; do
  if [ -e "$f" ] && [ "$f" -nt "$started" ]; then strays+=" $f"; fi
done
# A run that found nothing leaves nothing in its working directory either.
strays+=$(find . -mindepth 1 -newer "$started" -printf " $PWD/%P" -quit)
if [ -n "$left" ] || [ -n "$strays" ]; then
  echo "run_fuzz.sh: $target left files behind:${left:+ $left}${strays}" >&2
  exit 1
fi
rmdir "$scratch"
