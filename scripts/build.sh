#!/usr/bin/env bash
# Installs the dependencies, configures and builds into build/ (or $BUILD_DIR).
#   BUILD_TYPE  CMake build type (Debug)
#   CMAKE_ARGS  extra configure arguments, e.g. -DVIRETH_SANITIZE=address
#   TARGETS     build only these targets (all by default)
#   JOBS        parallel jobs (nproc)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build}
BUILD_TYPE=${BUILD_TYPE:-Debug}
JOBS=${JOBS:-$(nproc)}
# shellcheck disable=SC2086
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE" ${CMAKE_ARGS:-} >/dev/null
target_args=()
for t in ${TARGETS:-}; do target_args+=(--target "$t"); done
cmake --build "$BUILD_DIR" -j "$JOBS" "${target_args[@]}"
