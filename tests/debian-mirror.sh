#!/usr/bin/env bash
# The set-up scripts fetch Debian 13's sources from the archive this machine's own apt sources
# name: Debian's own archive for its release (known by its Release file once apt has fetched
# its lists), never its security or updates suites or a vendor's repository, unless
# KEL_DEBIAN_MIRROR says otherwise; with neither, they stop and name that variable.
source "$(dirname "$0")/../scripts/common.sh"

codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# Runs debian_mirror against the given apt sources and the lists fetched into $work/lists;
# prints its output, or "error: <message>".
mirror_for() {
    local sources=$1 override=$2
    printf '%s' "$sources" > "$work/sources.list"
    printf 'Dir::Etc::sourcelist "%s";\nDir::Etc::sourceparts "/nonexistent";\nDir::State::Lists "%s";\n' \
        "$work/sources.list" "$work/lists" > "$work/apt.conf"
    APT_CONFIG=$work/apt.conf KEL_DEBIAN_MIRROR=$override debian_mirror 2> "$work/stderr" \
        || echo "error: $(cat "$work/stderr")"
}

# Leaves in $work/lists what "apt-get update" would fetch from a file: archive's suite of
# this release.
fetched() {
    local path=$1 suite=$2 origin=$3 prefix
    mkdir -p "$work/lists"
    prefix=$work/lists/$(echo "${path#file:}" | tr / _)_dists_${suite}
    printf 'Origin: %s\nLabel: %s\nSuite: %s\nCodename: %s\n' "$origin" "$origin" "$suite" "$codename" \
        > "${prefix}_InRelease"
    touch "${prefix}_main_binary-$(dpkg --print-architecture)_Packages"
}

expect() {
    local name=$1 sources=$2 override=$3 expected=$4 actual
    actual=$(mirror_for "$sources" "$override")
    if [[ "$actual" == $expected ]]; then
        echo "ok: $name"
    else
        echo "FAILED: $name: expected '$expected', got '$actual'"
        failures=$((failures + 1))
    fi
}

local_mirror="deb file:/srv/mirror/debian-security $codename-security main
deb-src file:/srv/mirror/debian $codename-updates main
deb file:/srv/other nodistro main
deb file:/srv/mirror/debian $codename main
"
vendor_first="deb file:/srv/vendor $codename main
deb file:/srv/mirror/debian stable main
"
security_only="deb file:/srv/mirror/debian-security $codename-security main
"

expect "a local mirror, listed after its security and updates suites" "$local_mirror" "" "file:/srv/mirror/debian/"
fetched file:/srv/vendor "$codename" Vendor
fetched file:/srv/mirror/debian stable Debian
expect "after an update, Debian's own archive under a suite name" "$vendor_first" "" "file:/srv/mirror/debian/"
expect "the variable overrides the apt sources" "$local_mirror" "file:/srv/elsewhere" "file:/srv/elsewhere"
expect "the variable stands in for a missing archive" "$security_only" "file:/srv/elsewhere" "file:/srv/elsewhere"
expect "no archive for this release names the variable" "$security_only" "" "error: *KEL_DEBIAN_MIRROR*"

exit $((failures > 0))
