#!/bin/sh
# Runs every libFuzzer target of a fuzz build for the same number of seconds, all at once, each
# from the inputs kept under tests/fuzz-regressions/<target>/ and its own growing corpus.
# A crash, a hang (no input may take 10 s) or a broken invariant fails the run; the input that
# did it is left under BUILD/artifacts/<target>/ to be kept as a regression case, named
# regression-<what it broke> beside the seeds.
# Usage: tools/fuzz.sh FUZZ_BUILD SECONDS
set -u
build=$1
seconds=$2
root=$(cd "$(dirname "$0")/.." && pwd)
targets=$(ls "$build"/fuzz/ 2>/dev/null | grep 'Fuzz$' || true)
[ -n "$targets" ] || { echo "no fuzz targets in $build/fuzz"; exit 1; }

pids=""
for t in $targets; do
  mkdir -p "$build/corpus/$t" "$build/artifacts/$t" "$root/tests/fuzz-regressions/$t"
  echo "fuzzing $t for ${seconds}s"
  "$build/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$t/" \
    "$build/corpus/$t" "$root/tests/fuzz-regressions/$t" >"$build/artifacts/$t.log" 2>&1 &
  pids="$pids $!:$t"
done

failed=0
passes=0
failures=0
for entry in $pids; do
  pid=${entry%%:*}
  t=${entry#*:}
  if wait "$pid"; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/artifacts/$t.log" | grep -o '[0-9]*$')
    cov=$(grep -o 'cov: [0-9]*' "$build/artifacts/$t.log" | tail -1)
    echo "$t: passed, ${runs:-?} inputs, $cov"
    passes=$((passes + 1))
  else
    failed=1
    failures=$((failures + 1))
    echo "$t: FAILED; the last lines of its log:"
    tail -n 40 "$build/artifacts/$t.log"
    for a in "$build/artifacts/$t"/*; do
      [ -f "$a" ] && echo "  failing input: $a (keep it: cp $a tests/fuzz-regressions/$t/regression-<what it broke>)"
    done
  fi
done
echo "fuzz: $passes passed, $failures failed"
exit $failed
