# Shared settings for the project's scripts; sourced, never run.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${KEL_BUILD_DIR:-$ROOT/build}
# Downloaded sources live outside the repository and survive fresh clones.
CACHE_DIR=${KEL_CACHE_DIR:-$HOME/.cache/kel-tuner}
JOBS=${KEL_JOBS:-$(nproc)}

JUCE_PACKAGE_VERSION=8.0.6+ds-2
JUCE_VERSION=8.0.6
JUCE_DIR=$CACHE_DIR/src/juce-8.0.6+ds

# The VST3 SDK's command-line validator, built from Debian 13's vst3sdk source package.
VST3SDK_PACKAGE_VERSION=3.7.10.14+~4.13.3-4
VST3SDK_DIR=$CACHE_DIR/src/vst3sdk-${VST3SDK_PACKAGE_VERSION%-*}
VALIDATOR=$VST3SDK_DIR/build/bin/Release/validator

PACKAGES=(build-essential cmake pkg-config dpkg-dev xz-utils ccache
          libasound2-dev libfreetype-dev libfontconfig-dev libjpeg-dev libpng-dev zlib1g-dev
          libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev
          xvfb xauth libgtest-dev libbenchmark-dev)

log() { printf '\n== %s\n' "$*"; }

sudo_if_needed() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

install_packages() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return
    log "installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    sudo_if_needed apt-get install -y --no-install-recommends "${missing[@]}" \
        || { sudo_if_needed apt-get update && sudo_if_needed apt-get install -y --no-install-recommends "${missing[@]}"; }
}

# The Debian archive this machine already uses (its mirror or proxy may be the only one it can
# reach): the address of the source that serves the machine's own release, not its security or
# updates suites. KEL_DEBIAN_MIRROR overrides it.
debian_mirror() {
    if [ -n "${KEL_DEBIAN_MIRROR:-}" ]; then echo "$KEL_DEBIAN_MIRROR"; return; fi
    local codename mirror=
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    if [ -n "$codename" ]; then
        # Once apt has fetched its lists, each archive's Release file tells Debian's own from a
        # vendor's repository that also names this release, however the sources spell the suite.
        mirror=$(apt-get indextargets --format '$(REPO_URI)|$(ORIGIN)|$(LABEL)|$(CODENAME)' \
                 | awk -F'|' -v release="$codename" \
                       '$2 == "Debian" && $3 == "Debian" && $4 == release { print $1; exit }') || true
        # Before the first update there are only the sources themselves.
        [ -n "$mirror" ] || mirror=$(apt-get indextargets --no-release-info --format '$(REPO_URI) $(RELEASE)' \
                 | awk -v release="$codename" '$2 == release { print $1; exit }') || true
    fi
    if [ -z "$mirror" ]; then
        echo "error: no Debian archive for '$codename' in this machine's apt sources;" \
             "set KEL_DEBIAN_MIRROR to a Debian mirror's address" >&2
        return 1
    fi
    echo "$mirror"
}

# apt-get with a private configuration: Debian 13's source packages from the machine's own
# archive, without touching the system's own apt sources.
private_apt() {
    local apt_dir=$CACHE_DIR/apt mirror
    mirror=$(debian_mirror) || return
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
    printf 'deb-src %s trixie main\n' "$mirror" > "$apt_dir/sources.list"
    apt-get -o Dir::Etc::sourcelist="$apt_dir/sources.list" -o Dir::Etc::sourceparts=/dev/null \
            -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache" "$@"
}

juce_tree_version() {
    sed -n 's/^project(JUCE VERSION \([0-9.]*\) .*/\1/p' "$JUCE_DIR/CMakeLists.txt" 2>/dev/null
}

fetch_juce() {
    if [ "$(juce_tree_version)" = "$JUCE_VERSION" ]; then return; fi
    log "fetching JUCE $JUCE_PACKAGE_VERSION (Debian source package) into $CACHE_DIR/src"
    rm -rf "$JUCE_DIR"
    mkdir -p "$CACHE_DIR/src"
    private_apt update
    (cd "$CACHE_DIR/src" && private_apt source "juce=$JUCE_PACKAGE_VERSION")
    if [ "$(juce_tree_version)" != "$JUCE_VERSION" ]; then
        echo "error: expected JUCE $JUCE_VERSION in $JUCE_DIR, found '$(juce_tree_version)'" >&2
        exit 1
    fi
}

# Configures a build tree (the plug-in, tests, tools and benchmarks share one) in the folder given.
configure_in() {
    local dir=$1; shift
    local launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    # JUCE builds its juceaide helper in a nested build that only goes parallel with this set.
    export CMAKE_BUILD_PARALLEL_LEVEL=$JOBS
    cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DKEL_JUCE_DIR="$JUCE_DIR" "${launcher[@]}" "$@"
}

configure() { configure_in "$BUILD_DIR" "$@"; }

build_in() { local dir=$1; shift; cmake --build "$dir" --parallel "$JOBS" "$@"; }

build() { build_in "$BUILD_DIR" "$@"; }
