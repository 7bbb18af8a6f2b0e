#!/usr/bin/env bash
# Builds everything (plug-in, tests, tools, benchmarks) and runs every test, the VST3 SDK's
# validator included. Expects scripts/setup.sh to have run once on this machine.
source "$(dirname "$0")/common.sh"

fetch_juce
bash "$ROOT/scripts/build-validator.sh"
configure -DKEL_VST3_VALIDATOR="$VALIDATOR"
log "building"
build
log "testing"
ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$JOBS"

# The in-process tests again, built with sanitizers: AddressSanitizer and UndefinedBehaviorSanitizer
# on all of them, ThreadSanitizer on those that run threads. These builds share the JUCE tree, build
# only the test executable, and optimise lightly: they are slow enough to compile as it is.
sanitized() {
    local name=$1 sanitizers=$2 filter=$3
    local dir=$BUILD_DIR-$name
    log "building the tests with -fsanitize=$sanitizers"
    mkdir -p "$dir"
    configure_in "$dir" -DKEL_SANITIZE="$sanitizers" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
                 -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
                 > "$dir/configure.log" 2>&1 || { cat "$dir/configure.log"; exit 1; }
    build_in "$dir" --target KelTunerTests
    log "testing under -fsanitize=$sanitizers"
    "$dir/tests/KelTunerTests" --gtest_filter="$filter" --gtest_brief=1
}

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 TSAN_OPTIONS=halt_on_error=1
sanitized asan address,undefined '*'
sanitized tsan thread 'Concurrency.*'
