#!/usr/bin/env bash
# Installs what the tests need (only what is missing), builds everything with
# AddressSanitizer and UndefinedBehaviorSanitizer, builds the fuzz targets
# with clang, builds everything once more as a user builds it with
# tools/run.sh (Release, here with warnings as errors, so an optimised build
# cannot break unseen), and runs the whole suite with CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh --test
jobs=$(nproc)

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DTARN_BUILD_FUZZ=ON -DTARN_SANITIZE=ON -DTARN_BUILD_TESTS=OFF \
  -DTARN_BUILD_GUI=OFF -DTARN_BUILD_BENCH=OFF -DTARN_WERROR=ON
cmake --build build-fuzz -j "$jobs"

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARN_SANITIZE=ON -DTARN_WERROR=ON \
  -DTARN_FUZZ_DIR="$PWD/build-fuzz/tests/fuzz"
cmake --build build-test -j "$jobs"

# Built, not run: the optimiser's warnings differ from the debug build's.
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARN_WERROR=ON
cmake --build build-release -j "$jobs"

cd build-test
ctest --output-on-failure -j "$jobs"
