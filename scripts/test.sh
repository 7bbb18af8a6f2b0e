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
