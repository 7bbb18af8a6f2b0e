#!/usr/bin/env bash
# Builds KEL TUNER from a fresh Debian 12 machine and installs it where Linux VST3 hosts look.
# Safe to run again: installed packages and the downloaded JUCE tree are reused.
source "$(dirname "$0")/common.sh"

install_packages
fetch_juce
log "configuring"
configure
log "building the VST3 plug-in and the demo host"
build --target KelTuner_VST3 kel-tuner-demo

BUNDLE="$BUILD_DIR/KelTuner_artefacts/Release/VST3/KEL TUNER.vst3"
INSTALL_DIR=$HOME/.vst3
log "installing into $INSTALL_DIR"
mkdir -p "$INSTALL_DIR"
rm -rf "$INSTALL_DIR/KEL TUNER.vst3"
cp -r "$BUNDLE" "$INSTALL_DIR/"
echo "installed $INSTALL_DIR/KEL TUNER.vst3"

# Show it working: a 440 Hz tone through the installed plug-in, its window on screen (a virtual
# one when there is no display), and a screenshot of that window.
SCREENSHOT=$BUILD_DIR/kel-tuner-440Hz.png
DEMO=("$BUILD_DIR/tools/kel-tuner-demo" --tone 440 --seconds 2 --screenshot "$SCREENSHOT")
log "playing a 440 Hz tone through it"
if [ -n "${DISPLAY:-}" ]; then "${DEMO[@]}"; else xvfb-run -a -s "-screen 0 1280x1024x24" "${DEMO[@]}"; fi
