#!/usr/bin/env bash
# Builds everything (plug-in, tests, tools, benchmarks) and runs every test.
# Expects scripts/setup.sh to have run once on this machine.
source "$(dirname "$0")/common.sh"

fetch_juce
configure
log "building"
build
log "testing"
ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$JOBS"
