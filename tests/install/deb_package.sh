#!/usr/bin/env bash
# Builds the .deb from the build tree and checks its files and dependencies. Usage: BUILD_DIR
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
deb=$(ls "$out"/outpost_*.deb)
files=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/outpost ./usr/share/outpost/levels/level01.map \
  ./usr/share/applications/outpost.desktop ./usr/share/icons/hicolor/48x48/apps/outpost.png \
  ./usr/share/icons/hicolor/512x512/apps/outpost.png ./usr/share/man/man6/outpost.6.gz; do
  grep -qx "$f" <<<"$files" || { echo "missing from the package: $f"; exit 1; }
done
if grep -v -E '^\./usr/(bin|share)(/|$)|^\./$|^\./usr/$' <<<"$files"; then
  echo "files outside /usr/bin and /usr/share"; exit 1
fi
deps=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $deps"
for d in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsqlite3-0 libbullet3 libfontconfig1 libgl1 \
  fonts-wqy-microhei; do
  grep -q "$d" <<<"$deps" || { echo "missing dependency: $d"; exit 1; }
done
if grep -q -- "-dev" <<<"$deps"; then echo "depends on a -dev package"; exit 1; fi
grep -q fonts-symbola <<<"$(dpkg-deb -f "$deb" Recommends)" || { echo "the emoji face is not recommended"; exit 1; }
[[ $(dpkg-deb -f "$deb" Section) == games ]] || { echo "section is not games"; exit 1; }
echo "package passed"
