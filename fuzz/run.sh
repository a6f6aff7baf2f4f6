#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang under ASan and UBSan and
# runs them side by side, one per core, each for SECONDS (all targets when
# none is named):
#   fuzz/run.sh SECONDS [TARGET...]      e.g. fuzz/run.sh 300 document key_decoder
# FUZZ_JOBS=N: at most N targets at once (default: the cores, at most 6);
# the rest wait for a free core. FUZZ_OUT: build directory (build-fuzz);
# FUZZ_FORK=N: libFuzzer's fork mode with N workers per target. The corpus
# of each target grows in FUZZ_OUT/corpus/TARGET, findings go to
# FUZZ_OUT/findings/TARGET, the log to FUZZ_OUT/logs/TARGET.log. While they
# run, each finished target prints its line; at the end a table gives each
# target's executions, coverage (edges and features) and corpus.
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
cores=$(nproc)
jobs=${FUZZ_JOBS:-$(( cores < 6 ? cores : 6 ))}
[[ $jobs =~ ^[1-9][0-9]*$ ]] || { echo "FUZZ_JOBS must be a number from 1" >&2; exit 2; }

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

echo "building ${#targets[@]} targets in $out" >&2
CXX=clang++ cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOXI_FUZZ=ON >/dev/null
cmake --build "$out" -j"$jobs" --target "${targets[@]/%/_fuzz}" >/dev/null

scratch=$(mktemp -d "${TMPDIR:-/tmp}/moxi-fuzz-run-XXXXXX")
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# One target: its run, then a line of results in $scratch/TARGET.result.
run_target() {
  local t=$1
  local corpus=$out/corpus/$t findings=$out/findings/$t log=$out/logs/$t.log
  mkdir -p "$corpus" "$findings" "$out/logs" "$scratch/$t"
  [ -d "fuzz/seeds/$t" ] && cp -n fuzz/seeds/"$t"/* "$corpus"/ 2>/dev/null || true
  local args=(-max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -max_len=65536
              -artifact_prefix="$findings/" -print_final_stats=1)
  [ -f "fuzz/$t.dict" ] && args+=(-dict="$root/fuzz/$t.dict")
  [ -n "${FUZZ_FORK:-}" ] && args+=(-fork="$FUZZ_FORK" -ignore_crashes=0)
  local result=ok
  TMPDIR=$scratch/$t "$out/fuzz/${t}_fuzz" "${args[@]}" "$corpus" >"$log" 2>&1 || result=FINDING
  # The last status line: "#N ... cov: E ft: F corp: C/S ..."
  local last execs cov ft corp
  last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
  execs=$(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}' | tail -1 || true)
  [ -n "$execs" ] || execs=$(sed -E 's/^#([0-9]+).*/\1/' <<<"$last")
  cov=$(grep -oE 'cov: [0-9]+' <<<"$last" | awk '{print $2}' || true)
  ft=$(grep -oE 'ft: [0-9]+' <<<"$last" | awk '{print $2}' || true)
  corp=$(grep -oE 'corp: [0-9]+' <<<"$last" | awk '{print $2}' || true)
  echo "$t ${execs:-?} ${cov:-?} ${ft:-?} ${corp:-?} $result" >"$scratch/$t.result"
  echo "$t: $result; ${execs:-?} executions, ${cov:-?} edges" >&2
}

echo "running ${#targets[@]} targets for $secs s each, $jobs at once" >&2
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_target "$t" &
  pids+=($!)
done
wait || true

status=0
printf '%-16s %12s %8s %9s %8s  %s\n' target executions edges features corpus result
for t in "${targets[@]}"; do
  if [ -f "$scratch/$t.result" ]; then
    read -r name execs cov ft corp result <"$scratch/$t.result"
  else
    name=$t execs=? cov=? ft=? corp=? result=FINDING
  fi
  [ "$result" = ok ] || { status=1; result="FINDING (see $out/logs/$t.log and $out/findings/$t)"; }
  printf '%-16s %12s %8s %9s %8s  %s\n' "$name" "$execs" "$cov" "$ft" "$corp" "$result"
done
exit $status
