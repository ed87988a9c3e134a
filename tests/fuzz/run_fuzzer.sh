#!/bin/sh
# Runs one libFuzzer target for a short, bounded time from its seed files.
# usage: run_fuzzer.sh FUZZER CORPUS_DIR SEED_DIR
set -e
fuzzer="$1"; corpus="$2"; seeds="$3"
seconds="${TAVREL_FUZZ_SECONDS:-20}"
mkdir -p "$corpus"
if [ -d "$seeds" ]; then
    exec "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -max_len=65536 "$corpus" "$seeds"
fi
exec "$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -max_len=65536 "$corpus"
