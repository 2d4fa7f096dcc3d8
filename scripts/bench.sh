#!/usr/bin/env bash
# Builds the Release configuration (build-rel/), runs every benchmark and
# prints one table: each benchmark's median time beside its baseline measured
# in the same run, and their ratio. The machines here are noisy and shared, so
# the ratio is the figure to compare between runs, not the absolute time.
#   REPETITIONS  runs of each benchmark; the median is shown (5)
#   JOBS         parallel build jobs (4: the machines are shared)
#   ONLY         bench programs to build and run, e.g. "bench_view" (all by
#                default); the table then lists the pairs they measure
#   VIRETH_BENCH_CPUS  three CPUs, e.g. 12,13,14: the round trips pin their
#                peer, the thread that makes the exchange and its caller to
#                one each (bench_network); unset, nothing is pinned
# In the programs listed in INTERLEAVED the repetitions run in random order,
# so that a benchmark and its baseline share the machine's changing load (the
# CSV report aborts on it in programs whose benchmarks report different
# counters, so not in all). The programs in FINE_TURNS run five times as many
# repetitions, of a tenth of a second each: their round trips last
# microseconds and the machine's wake-up times change from one moment to the
# next, and finer turns share them more evenly (the data load's largest case
# lasts a tenth of a second or more, one iteration a turn, so not there).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build-rel}
REPETITIONS=${REPETITIONS:-5}
BENCHES=(tests/network/bench_network tests/data/bench_data tests/view/bench_view tests/lua/bench_destroy
         tests/battle/bench_contact tests/element/bench_element tests/element/bench_lifecycle
         tests/stage/bench_battle)
INTERLEAVED=" bench_network bench_data "
FINE_TURNS=" bench_network "
if [ -n "${ONLY:-}" ]; then
  kept=()
  for b in "${BENCHES[@]}"; do
    case " $ONLY " in *" $(basename "$b") "*) kept+=("$b") ;; esac
  done
  BENCHES=("${kept[@]}")
fi
names=()
for b in "${BENCHES[@]}"; do names+=("$(basename "$b")"); done
JOBS=${JOBS:-4} BUILD_DIR=$BUILD_DIR BUILD_TYPE=Release TARGETS="${names[*]}" bash scripts/build.sh >/dev/null

# benchmark | its baseline | what the baseline is
PAIRS=(
  "BM_SocketRoundTrip|BM_BarePingPong|game-server round trip over TcpSocket / the same bytes ping-ponged on a bare socket"
  "BM_ManagerRoundTrip|BM_BareThreadHop|round trip through NetworkManager and the hand-back / the same bare ping-pong done by a second thread, request and reply handed over under a mutex"
  "BM_BareThreadHop|BM_BarePingPong|the bare thread hop / the bare ping-pong alone (what the hop itself costs)"
  "BM_FrameDecode|BM_BareProtobufParse|unscramble and parse one reply frame / parse the same bytes already unscrambled"
  "BM_StaticDataLoad/1|BM_BareJsonParse/1|static data load of the content pack with every element and watcher group / read and bare-parse the same JSON files"
  "BM_StaticDataLoad/10|BM_BareJsonParse/10|the same with every table and group holding its rows 10 times / the same files"
  "BM_StaticDataLoad/100|BM_BareJsonParse/100|the same at 100 times the rows / the same files"
  "BM_DrawBattleScene|BM_BareBlendBaseline|software view draws a battle frame / the same sprites blended into the same frame by a bare loop"
  "BM_BareBlendBaseline|BM_ClearFrameBaseline|the bare blend loop / clearing the same frame"
  "BM_DestroyPlain_HostWithBoundObjects|BM_DestroyPlain_NoHost|release plain objects with the Lua host and bound nodes alive / without a Lua host"
  "BM_DestroyPlain_HostAskedForEveryObject|BM_DestroyPlain_NoHost|the same, asking the host for every object (the old way) / without a Lua host"
  "BM_ContactPassGrid|BM_ContactPassAllPairs|contact pass of a busy battle through the grid / trying every pair"
  "BM_ScriptContainers|BM_PlainActions|frame of 10,000 nodes running script containers / the same plain engine actions"
  "BM_BulletLife|BM_PlainNodeLife|1,000 bullets created, stepped and removed / plain nodes with one action likewise"
  "BM_BattleFrame/25|BM_BattleFloor/25|battle frame at a quarter of the full load (pack records, every bullet able to hit) / plain structs doing the same motion, removal and overlap tests"
  "BM_BattleFrame/100|BM_BattleFloor/100|the same at the full load (2,000 player bullets, 500 enemy bullets, 100 planes) / its floor"
  "BM_BattleFrame/400|BM_BattleFloor/400|the same at four times the load / its floor"
  "BM_BattleFrame/400|BM_BattleFrame/100|the battle frame at four times the load / at the full load (linear: 4)"
)

results=$(mktemp)
percentiles=$(mktemp)
trap 'rm -f "$results" "$percentiles"' EXIT
for b in "${BENCHES[@]}"; do
  bench="$BUILD_DIR/$b"
  program=" $(basename "$b") "
  interleave=false
  turns=(--benchmark_repetitions="$REPETITIONS")
  case "$INTERLEAVED" in *"$program"*) interleave=true ;; esac
  case "$FINE_TURNS" in *"$program"*) turns=(--benchmark_repetitions="$((REPETITIONS * 5))" --benchmark_min_time=0.1) ;; esac
  # CSV rows of the medians: name,iterations,real_time,cpu_time,time_unit,...
  # Frame percentiles (the counters p50_us and p99_us) go to their own list.
  "$bench" "${turns[@]}" --benchmark_report_aggregates_only=true \
    --benchmark_enable_random_interleaving="$interleave" \
    --benchmark_format=csv 2>/dev/null | tee >(awk -F, '/^name,/ { for (i = 1; i <= NF; i++) { h = $i; gsub(/"/, "", h); col[h] = i }; next }
      /_median"/ && ("p50_us" in col) && $col["p50_us"] != "" {
        n = $1; gsub(/"/, "", n); sub(/\/iterations:[0-9]*/, "", n); sub(/\/manual_time/, "", n); sub(/_median$/, "", n)
        printf "%s,%s,%s\n", n, $col["p50_us"], $col["p99_us"] }' >> "$percentiles") |
    grep '_median"' | sed 's/"//g; s|/iterations:[0-9]*||; s|/real_time||; s|/manual_time||; s/_median,/,/' >> "$results"
done

# Median real time in microseconds.
micros() {
  awk -F, -v n="$1" '$1 == n {
    t = $3; u = $5
    if (u == "ns") t /= 1000; else if (u == "ms") t *= 1000; else if (u == "s") t *= 1000000
    printf "%.2f", t; found = 1
  } END { if (!found) exit 1 }' "$results"
}

printf '| benchmark | time (µs) | baseline | baseline time (µs) | ratio |\n|---|---:|---|---:|---:|\n'
for pair in "${PAIRS[@]}"; do
  IFS='|' read -r name base _ <<< "$pair"
  if [ -n "${ONLY:-}" ] && ! micros "$name" >/dev/null; then continue; fi
  t=$(micros "$name") || { echo "bench: $name did not run" >&2; exit 1; }
  b=$(micros "$base") || { echo "bench: $base did not run" >&2; exit 1; }
  printf '| `%s` | %s | `%s` | %s | %s |\n' "$name" "$t" "$base" "$b" "$(awk -v t="$t" -v b="$b" 'BEGIN { printf "%.2f", t / b }')"
done
# A benchmark that is neither paired nor a baseline is listed on its own.
cut -d, -f1 "$results" | sort -u | while IFS= read -r name; do
  case " ${PAIRS[*]} " in *"$name|"*|*"|$name|"*) continue ;; esac
  printf '| `%s` | %s | (none) | | |\n' "$name" "$(micros "$name")"
done
if [ -s "$percentiles" ]; then
  sleep 1 # the percentile lists are written by a process substitution
  printf '\n| benchmark | frame p50 (µs) | frame p99 (µs) | p99 / p50 |\n|---|---:|---:|---:|\n'
  sort -u "$percentiles" | while IFS=, read -r name p50 p99; do
    printf '| `%s` | %.2f | %.2f | %s |\n' "$name" "$p50" "$p99" "$(awk -v a="$p99" -v b="$p50" 'BEGIN { printf "%.2f", a / b }')"
  done
fi
echo
for pair in "${PAIRS[@]}"; do
  IFS='|' read -r name base what <<< "$pair"
  if [ -n "${ONLY:-}" ] && ! micros "$name" >/dev/null; then continue; fi
  printf -- '- `%s` / `%s`: %s\n' "$name" "$base" "$what"
done
