#!/usr/bin/env bash
# Builds the VST3 SDK's command-line validator from Debian 13's vst3sdk source package into the
# cache directory. Safe to run again: a validator already built there is reused.
source "$(dirname "$0")/common.sh"

# Builds from several checkouts on one machine share the cache: one builds, the others wait.
mkdir -p "$CACHE_DIR"
exec 9> "$CACHE_DIR/vst3sdk.lock"
flock 9

if [ -x "$VALIDATOR" ]; then
    echo "VST3 validator: $VALIDATOR"
    exit 0
fi

log "building the VST3 SDK validator from vst3sdk $VST3SDK_PACKAGE_VERSION (Debian source package)"
rm -rf "$VST3SDK_DIR"
mkdir -p "$VST3SDK_DIR/download"
private_apt update

# The archive has lost this version's .dsc and Debian patches, so apt-get reports failure, yet it
# still fetches, and checks against the signed index, the upstream tarballs: all the build needs.
(cd "$VST3SDK_DIR/download" && private_apt source --download-only "vst3sdk=$VST3SDK_PACKAGE_VERSION") || true

# The main tarball holds the SDK's top level, each component tarball one of its folders.
orig=$VST3SDK_DIR/download/vst3sdk_${VST3SDK_PACKAGE_VERSION%-*}.orig
sdk=$VST3SDK_DIR/sdk
unpack() { mkdir -p "$2" && tar -xzf "$1" -C "$2" --strip-components=1; }
unpack "$orig.tar.gz" "$sdk"
unpack "$orig-base.tar.gz" "$sdk/base"
unpack "$orig-cmake.tar.gz" "$sdk/cmake"
unpack "$orig-pluginterfaces.tar.gz" "$sdk/pluginterfaces"
unpack "$orig-public-sdk.tar.gz" "$sdk/public.sdk"

cmake -S "$sdk" -B "$VST3SDK_DIR/build" -DCMAKE_BUILD_TYPE=Release \
      -DSMTG_ENABLE_VSTGUI_SUPPORT=OFF -DSMTG_ENABLE_VST3_PLUGIN_EXAMPLES=OFF \
      -DSMTG_ENABLE_VST3_HOSTING_EXAMPLES=OFF -DSMTG_RUN_VST_VALIDATOR=OFF -DSMTG_CREATE_PLUGIN_LINK=OFF
cmake --build "$VST3SDK_DIR/build" --target validator --parallel "$JOBS"
echo "VST3 validator: $VALIDATOR"
