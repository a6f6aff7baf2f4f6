#!/usr/bin/env bash
# Fuzzes the expression evaluator with libFuzzer (clang) under ASan/UBSan.
#   fuzz/run.sh [seconds]   (default 60; FUZZ_OUT=dir for another build dir)
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-60}
out=${FUZZ_OUT:-build-fuzz}
mkdir -p "$out/corpus"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I. fuzz/expression_fuzz.cpp moxi/table/expression.cpp common/number.cpp \
  -o "$out/expression_fuzz"
printf '\x14(1+2)*3^-1/4' > "$out/corpus/seed1"
printf '\x02ROUND 2E3*2-(5-(3+4)*2' > "$out/corpus/seed2"
"$out/expression_fuzz" -max_total_time="$secs" -max_len=2000 -timeout=5 "$out/corpus"
