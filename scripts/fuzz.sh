#!/usr/bin/env bash
# Builds the libFuzzer targets (tests/fuzz, clang with address and
# undefined-behaviour checks, in build-fuzz/) and runs each for a while,
# seeded from the content pack and the test fixtures.
#   scripts/fuzz.sh                      every target for 60 s
#   scripts/fuzz.sh --time 20            every target for 20 s (what .ci/run does)
#   scripts/fuzz.sh --runs 1000000 fuzz_tables fuzz_layout
#                                        named targets, a fixed number of inputs
# Each target first replays the inputs kept in regression_files (below); one
# that fails again fails the run.
# Any finding fails the run; its input is kept as build-fuzz/findings/TARGET-*
# (reproduce with build-fuzz/tests/fuzz/TARGET FILE). The corpus grows in
# build-fuzz/corpus/TARGET across runs. PARALLEL targets run at once (4).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=60
runs=""
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --time) seconds=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    -h|--help) sed -n '2,14p' "$0"; exit 0 ;;
    *) targets+=("$1"); shift ;;
  esac
done
ALL=(fuzz_element_script fuzz_element_data fuzz_tables fuzz_game_frame fuzz_layout fuzz_sheet
     fuzz_armature fuzz_scene fuzz_sound_bank fuzz_settings_store fuzz_scrambled_settings fuzz_input_script
     fuzz_ops_replies fuzz_rich_markup fuzz_update_pack fuzz_update_entries fuzz_version_file fuzz_skeleton
     fuzz_bitmap_font fuzz_lua_protobuf fuzz_notice_list fuzz_online_reply fuzz_http_header)
[ ${#targets[@]} -gt 0 ] || targets=("${ALL[@]}")

BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
JOBS=${JOBS:-$(nproc)}
PARALLEL=${PARALLEL:-4}
bash scripts/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVIRETH_FUZZ=ON -DVIRETH_WERROR=ON >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS" --target "${targets[@]}" make_frame_seeds

# Seeds: the files each reader takes, from the content pack and the fixtures.
seed_files() {
  case "$1" in
    fuzz_element_script|fuzz_element_data) find assets/newData tests/element/fixtures tests/data/fixtures/basic/newData -name '*.json' ;;
    fuzz_tables) find assets/data assets/newData tests/data/fixtures tests/network/fixtures -name '*.json' ;;
    fuzz_layout) find assets/ui assets/newUi tests/engine_res/fixtures/pack/layout tests/engine_res/fixtures/pack/ui tests/app_res/fixtures -name '*.ExportJson' -o -name '*.json' ;;
    fuzz_sheet) find assets tests -name '*.plist' ;;
    fuzz_armature) find assets/armature tests/engine_res/fixtures/pack/am -name '*.ExportJson' -o -name '*.json' ;;
    fuzz_scene) find tests/engine_res/fixtures/pack/scene tests/element/fixtures/edge/scenes -name '*.json' ;;
    fuzz_sound_bank) find assets tests -name '*.bank' ;;
    fuzz_settings_store|fuzz_scrambled_settings) find tests/app_res/fixtures/json -name '*.json' ;;
    fuzz_input_script) find tests/host -name '*.txt' ;;
    fuzz_rich_markup) find assets/newData -name '*.json' ;;
    fuzz_skeleton) find tests/engine_res/fixtures/pack/skel -name '*.json' ;;
    fuzz_bitmap_font) find assets tests -name '*.fnt' ;;
    fuzz_online_reply|fuzz_notice_list) find tests/peers/ops_data -name '*.json' ;;
  esac
}

# Inputs that once failed (a crash, a hang or undefined behaviour), run once
# before each target's fuzzing: they must pass.
regression_files() {
  case "$1" in
    fuzz_scene) echo tests/fuzz/regressions/scene-zorder-1e10.json ;;
    fuzz_skeleton) echo tests/engine_res/fixtures/pack/skel/tiny_loop.json ;;
  esac
}

prepare_corpus() {
  local target=$1 dir=$2
  mkdir -p "$dir"
  local i=0 f
  # These two targets read a selector byte first (which file, which class).
  local selector=0
  case "$target" in
    fuzz_tables) selector=40 ;; fuzz_element_data) selector=256 ;; fuzz_online_reply) selector=2 ;;
  esac
  while IFS= read -r f; do
    [ -f "$f" ] || continue
    local out="$dir/seed-$i-$(basename "$f")"
    if [ "$selector" -gt 0 ]; then
      # shellcheck disable=SC2059
      { printf "\\$(printf %03o $((i % selector)))"; cat "$f"; } > "$out"
    else
      cp "$f" "$out"
    fi
    i=$((i + 1))
  done < <(seed_files "$target")
  case "$target" in
    fuzz_element_script)
      # Every quoted text holding a call, one per file.
      seed_files "$target" | xargs grep -ohE '"[^"]*[A-Za-z_]\([^"]*\)[^"]*"' | sed 's/^"//; s/"$//' | sort -u |
        while IFS= read -r line; do printf '%s' "$line" > "$dir/text-$((i++))"; done ;;
    fuzz_game_frame) "$BUILD_DIR/tests/fuzz/make_frame_seeds" "$dir" ;;
    fuzz_rich_markup)
      # The pack's markup texts, each after a character count byte.
      seed_files "$target" | xargs grep -ohE '"format_txt": "[^"]*"' | sed 's/^"format_txt": "//; s/"$//' |
        while IFS= read -r line; do { printf '\005'; printf '%s' "$line"; } > "$dir/text-$((i++))"; done ;;
    fuzz_settings_store|fuzz_scrambled_settings)
      printf '{"k": 3, "sound": true, "music": 0.5, "uid": "12"}' > "$dir/text-settings" ;;
    fuzz_ops_replies)
      # Selector byte, then: a gzip body, a server list and latest list, a
      # push list, a resource list (the shapes of tests/peers/ops_data).
      { printf '\000'; gzip -c tests/peers/ops_data/GetServerList.json; } > "$dir/text-gzip"
      { printf '\001[{"id":1,"name":"local","ip":"127.0.0.1","port":7301,"status":0}]\000'
        printf '[{"id":1,"level":1,"name":"p1001","plane":"","plane_level":""}]'; } > "$dir/text-servers"
      printf '\002[{"pushid":3,"title":"t","message":"m","starttime":"2024-01-01/08:00:00","endtime":"2024-01-02/08:00:00"}]' \
        > "$dir/text-push"
      printf '\003[{"dir":"lua","file":"a.lua","size":12,"check":"0123abcd"}]' > "$dir/text-resource" ;;
    fuzz_notice_list)
      # The content arrays of the replies, and an image notice (its download fails at once).
      printf '[{"announceid":2,"title":"t","type":"image","message":"http://127.0.0.1/n/a.png"},{"type":"html"}]' \
        > "$dir/text-image" ;;
    fuzz_version_file)
      printf '\000{"aver":1,"rver":3,"filelist":[]}' > "$dir/text-resource"
      printf '\001{"aver":"99","rver":"4"}' > "$dir/text-gamedata" ;;
    fuzz_lua_protobuf)
      # Message picks with a few fields: varints, a text, a nested message.
      printf '\000\001\010\001\022\003abc' > "$dir/text-1"
      printf '\000\007\010\226\001\032\004\010\002\020\003' > "$dir/text-2" ;;
    fuzz_http_header)
      # Flags, header lines, the body.
      printf '\000HTTP/1.1 200 OK\r\nContent-Length: 12\r\nContent-Type: text/plain\r\n\r\n{"a":"body"}' > "$dir/text-plain"
      { printf '\002HTTP/1.1 200 OK\r\ncontent-length:  30\r\n\r\n'; printf '{"contents":{}}' | gzip -c; } > "$dir/text-gzip" ;;
    fuzz_update_entries)
      # The index text, a zero byte, the blob (the target wraps both).
      printf '{"aver":1,"rver":2,"filelist":[{"fileurl":"data/x.json","start":0,"size":3},{"fileurl":"ui/a/b.png","start":3,"size":2}]}\000[1]ab' \
        > "$dir/text-two"
      printf '{"aver":1,"rver":3,"filelist":"[{\\"fileurl\\":\\"a\\",\\"size\\":1}]"}\000z' > "$dir/text-listtext" ;;
    fuzz_update_pack)
      # "DR", the index length (below 65,536: a big-endian number in bytes 4
      # and 5), gzip of the index, gzip of the blob.
      local index blob n
      for n in 1 2; do
        index=$(mktemp) blob=$(mktemp)
        printf '{"aver":1,"rver":%d,"filelist":[{"fileurl":"data/x.json","start":0,"size":3},{"fileurl":"ui/a/b.png","start":3,"size":%d}]}' \
          "$n" "$n" | gzip -c > "$index"
        { printf '[1]'; head -c "$n" /dev/zero; } | gzip -c > "$blob"
        local length
        length=$(stat -c %s "$index")
        # shellcheck disable=SC2059
        { printf 'DR\000\000'; printf "\\$(printf %03o $((length / 256)))\\$(printf %03o $((length % 256)))";
          cat "$index" "$blob"; } > "$dir/pack-$n"
        rm -f "$index" "$blob"
      done ;;
  esac
}

mkdir -p "$BUILD_DIR/findings" "$BUILD_DIR/logs"
export ASAN_OPTIONS="detect_leaks=1"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="suppressions=$root/scripts/sanitizers/ubsan.supp:print_stacktrace=1:halt_on_error=1"

run_one() {
  local target=$1
  local corpus="$BUILD_DIR/corpus/$target" log="$BUILD_DIR/logs/$target.log"
  prepare_corpus "$target" "$corpus"
  local limit=(-max_total_time="$seconds")
  [ -n "$runs" ] && limit=(-runs="$runs")
  local kept
  kept=$(regression_files "$target")
  if [ -n "$kept" ]; then
    # shellcheck disable=SC2086
    if ! "$BUILD_DIR/tests/fuzz/$target" -timeout=10 -rss_limit_mb=2048 $kept > "$log.regressions" 2>&1; then
      printf 'fuzz: %-26s REGRESSION (see %s)\n' "$target" "$log.regressions"
      grep -E 'ERROR: |runtime error|SUMMARY|timeout' "$log.regressions" | head -5 | sed 's/^/    /'
      return 1
    fi
  fi
  if "$BUILD_DIR/tests/fuzz/$target" "${limit[@]}" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
       -print_final_stats=1 -artifact_prefix="$BUILD_DIR/findings/$target-" "$corpus" > "$log" 2>&1; then
    local n t
    n=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
    t=$(grep -o 'Done [0-9]* runs in [0-9]* second' "$log" | grep -o 'in [0-9]*' | grep -o '[0-9]*' || echo "?")
    printf 'fuzz: %-26s clean: %s inputs in %s s\n' "$target" "$n" "$t"
  else
    printf 'fuzz: %-26s FINDING (see %s and %s/findings/%s-*)\n' "$target" "$log" "$BUILD_DIR" "$target"
    grep -E 'ERROR: |runtime error|SUMMARY' "$log" | head -5 | sed 's/^/    /'
    return 1
  fi
}

failed=0
running=0
for target in "${targets[@]}"; do
  if [ "$running" -ge "$PARALLEL" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  run_one "$target" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
[ "$failed" -eq 0 ] || { echo "fuzz: findings above" >&2; exit 1; }
