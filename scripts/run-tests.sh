#!/usr/bin/env bash
# Builds and runs the test suites.
#   scripts/run-tests.sh                     every suite through CTest, in build/
#   scripts/run-tests.sh --sanitize address  every suite with address, leak and
#                                            undefined-behaviour checks, in build-asan/
#   scripts/run-tests.sh --sanitize thread   the suites of the threaded parts (task
#                                            queue, network manager, Java bridge, the
#                                            operations SDK's update download) with
#                                            data-race checks, in build-tsan/
# Every build fails on a warning of the project's own code (VIRETH_WERROR).
# Any sanitizer report fails the run. The suppressions in scripts/sanitizers/
# cover only reports from the libraries themselves, each with its reason.
set -euo pipefail
cd "$(dirname "$0")/.."
sanitize=""
while [ $# -gt 0 ]; do
  case "$1" in
    --sanitize) sanitize=${2:-}; shift 2 ;;
    --sanitize=*) sanitize=${1#--sanitize=}; shift ;;
    *) echo "usage: $0 [--sanitize address|thread]" >&2; exit 2 ;;
  esac
done
JOBS=${JOBS:-$(nproc)}
export JOBS
supp="$PWD/scripts/sanitizers"

case "$sanitize" in
  "")
    BUILD_DIR=${BUILD_DIR:-build}
    BUILD_DIR=$BUILD_DIR CMAKE_ARGS="-DVIRETH_WERROR=ON ${CMAKE_ARGS:-}" bash scripts/build.sh
    ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" --timeout 300
    ;;
  address)
    BUILD_DIR=${BUILD_DIR:-build-asan}
    BUILD_DIR=$BUILD_DIR CMAKE_ARGS="-DVIRETH_SANITIZE=address -DVIRETH_WERROR=ON" bash scripts/build.sh
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1:strict_string_checks=1"
    export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="suppressions=$supp/ubsan.supp:print_stacktrace=1:halt_on_error=1"
    ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" --timeout 300
    ;;
  thread)
    BUILD_DIR=${BUILD_DIR:-build-tsan}
    suites=(tests/app/thread_mgr_test tests/network/network_manager_test tests/platform/platform_stub_test
            tests/bridge/java_bridge_test tests/operation/operation_sdk_test)
    names=()
    for s in "${suites[@]}"; do names+=("$(basename "$s")"); done
    BUILD_DIR=$BUILD_DIR CMAKE_ARGS="-DVIRETH_SANITIZE=thread -DVIRETH_WERROR=ON" TARGETS="${names[*]}" bash scripts/build.sh
    export TSAN_OPTIONS="suppressions=$supp/tsan.supp:halt_on_error=1:second_deadlock_stack=1"
    export TZ=Asia/Shanghai
    for s in "${suites[@]}"; do
      echo "== $s (thread sanitizer)"
      (cd "$BUILD_DIR/$(dirname "$s")" && "./$(basename "$s")" --gtest_brief=1)
    done
    ;;
  *) echo "unknown sanitizer: $sanitize (address or thread)" >&2; exit 2 ;;
esac
