#!/usr/bin/env bash
# Fetches the pinned SQLCipher amalgamation (package.txt) with npm, checks the tarball against the
# pinned integrity and unpacks it into DEST:
#   DEST/include/sqlcipher/sqlite3.h, DEST/src/sqlite3.c, DEST/VERSION.txt
# A tarball already in DEST is reused when it matches; nothing is fetched when DEST is unpacked from
# the pinned tarball already.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
dest="${1:?usage: fetch.sh DEST}"

pin_value() {
    sed -n "s/^$1=//p" "$here/package.txt"
}
package="$(pin_value package)"
version="$(pin_value version)"
integrity="$(pin_value integrity)"
tarball="$dest/$(printf '%s' "$package" | sed 's/^@//; s#/#-#')-$version.tgz"
stamp="$dest/.unpacked"

fail() {
    echo "fetch.sh: $*" >&2
    exit 1
}

integrity_of() {
    python3 -c 'import base64, hashlib, sys
print("sha512-" + base64.b64encode(hashlib.sha512(open(sys.argv[1], "rb").read()).digest()).decode())' "$1"
}

if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$integrity" ] && [ -f "$dest/src/sqlite3.c" ]; then
    exit 0
fi
mkdir -p "$dest"

if [ -f "$tarball" ] && [ "$(integrity_of "$tarball")" != "$integrity" ]; then
    echo "fetch.sh: $tarball does not match the pinned integrity; fetching it again" >&2
    rm -f "$tarball"
fi

if [ ! -f "$tarball" ]; then
    command -v npm >/dev/null \
        || fail "npm is missing: it fetches $package@$version (Debian package npm; scripts/install-deps.sh installs it)"
    download="$(mktemp -d "$dest/download.XXXXXX")"
    trap 'rm -rf "$download"' EXIT
    echo "fetch.sh: fetching $package@$version with npm"
    (cd "$download" && npm pack "$package@$version" --ignore-scripts --silent --no-fund --no-audit \
        --no-update-notifier >/dev/null) || fail "npm could not fetch $package@$version"
    fetched=("$download"/*.tgz)
    [ -f "${fetched[0]}" ] || fail "npm left no tarball for $package@$version"
    actual="$(integrity_of "${fetched[0]}")"
    [ "$actual" = "$integrity" ] \
        || fail "$package@$version does not match the pinned integrity (expected $integrity, got $actual); nothing was unpacked"
    mv "${fetched[0]}" "$tarball"
fi

unpack="$(mktemp -d "$dest/unpack.XXXXXX")"
trap 'rm -rf "$unpack" ${download:+"$download"}' EXIT
amalgamation=package/deps/sqlcipher-amalgamation
tar -xzf "$tarball" -C "$unpack" --no-same-owner -m \
    "$amalgamation/sqlite3.c" "$amalgamation/sqlite3.h" "$amalgamation/VERSION.txt" \
    || fail "$tarball holds no SQLCipher amalgamation"
rm -rf "$dest/src" "$dest/include"
mkdir -p "$dest/src" "$dest/include/sqlcipher"
mv "$unpack/$amalgamation/sqlite3.c" "$dest/src/"
mv "$unpack/$amalgamation/sqlite3.h" "$dest/include/sqlcipher/"
mv "$unpack/$amalgamation/VERSION.txt" "$dest/"
printf '%s\n' "$integrity" >"$stamp"
echo "fetch.sh: unpacked SQLCipher from $package@$version (SQLite $(cat "$dest/VERSION.txt"))"
