#!/usr/bin/env bash
# Builds KEL TUNER from a fresh Debian 12 machine and installs it where Linux VST3 hosts look.
# Safe to run again: installed packages and the downloaded JUCE tree are reused.
source "$(dirname "$0")/common.sh"

install_packages
fetch_juce
log "configuring"
configure
log "building the VST3 plug-in"
build --target KelTuner_VST3

BUNDLE="$BUILD_DIR/KelTuner_artefacts/Release/VST3/KEL TUNER.vst3"
INSTALL_DIR=$HOME/.vst3
log "installing into $INSTALL_DIR"
mkdir -p "$INSTALL_DIR"
rm -rf "$INSTALL_DIR/KEL TUNER.vst3"
cp -r "$BUNDLE" "$INSTALL_DIR/"
echo "installed $INSTALL_DIR/KEL TUNER.vst3"
