#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang under ASan and UBSan and
# runs each in turn for SECONDS (all targets when none is named):
#   fuzz/run.sh SECONDS [TARGET...]      e.g. fuzz/run.sh 300 document key_decoder
# FUZZ_OUT: build directory (build-fuzz); FUZZ_FORK=N: libFuzzer's fork mode
# with N workers. The corpus of each target grows in FUZZ_OUT/corpus/TARGET,
# findings go to FUZZ_OUT/findings/TARGET, the log to FUZZ_OUT/logs/TARGET.log.
# The targets' scratch files live in a temporary directory removed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
if [ $# -lt 1 ] || ! [[ $1 =~ ^[0-9]+$ ]]; then
  echo "usage: fuzz/run.sh SECONDS [TARGET...]" >&2
  exit 2
fi
secs=$1
shift
out=$(realpath -m "${FUZZ_OUT:-build-fuzz}")

all=()
for f in fuzz/*_fuzz.cpp; do
  t=${f#fuzz/}
  all+=("${t%_fuzz.cpp}")
done
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")
for t in "${targets[@]}"; do
  if [ ! -f "fuzz/${t}_fuzz.cpp" ]; then
    echo "no fuzz target \"$t\" (there are: ${all[*]})" >&2
    exit 2
  fi
done

CXX=clang++ cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOXI_FUZZ=ON >/dev/null
cmake --build "$out" -j"${FUZZ_JOBS:-2}" --target "${targets[@]/%/_fuzz}" >/dev/null

scratch=$(mktemp -d "${TMPDIR:-/tmp}/moxi-fuzz-run-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

status=0
for t in "${targets[@]}"; do
  corpus=$out/corpus/$t findings=$out/findings/$t log=$out/logs/$t.log
  mkdir -p "$corpus" "$findings" "$out/logs"
  [ -d "fuzz/seeds/$t" ] && cp -n fuzz/seeds/"$t"/* "$corpus"/ 2>/dev/null || true
  args=(-max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -max_len=65536
        -artifact_prefix="$findings/" -print_final_stats=1)
  [ -f "fuzz/$t.dict" ] && args+=(-dict="$root/fuzz/$t.dict")
  [ -n "${FUZZ_FORK:-}" ] && args+=(-fork="$FUZZ_FORK" -ignore_crashes=0)
  echo "== $t: $secs s" >&2
  if TMPDIR=$scratch "$out/fuzz/${t}_fuzz" "${args[@]}" "$corpus" >"$log" 2>&1; then
    result=ok
  else
    result="FINDING (see $log and $findings)"
    status=1
  fi
  last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
  execs=$(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}' | tail -1 || true)
  echo "$t: $result; ${execs:-?} executions; last: ${last:-none}" >&2
done
exit $status
