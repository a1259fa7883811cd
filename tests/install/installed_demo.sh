#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and plays the demo with the installed binary:
# it must find its maps in share/outpost, not in the source tree. Usage: BUILD_DIR
set -euo pipefail
build=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage/root" cmake --install "$build" --prefix /opt/outpost >/dev/null
bin="$stage/root/opt/outpost/bin/outpost"
for f in bin/outpost share/outpost/levels/level01.map share/outpost/levels/level10.map \
  share/applications/outpost.desktop share/icons/hicolor/256x256/apps/outpost.png \
  share/man/man6/outpost.6.gz; do
  [[ -e "$stage/root/opt/outpost/$f" ]] || { echo "not installed: $f"; exit 1; }
done
# Moved as a whole, the tree still works: nothing points back into the build.
mv "$stage/root/opt/outpost" "$stage/moved"
bin="$stage/moved/bin/outpost"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$bin" --demo --data-dir "$stage/data" 2>&1) || {
  echo "$out"; echo "installed demo failed"; exit 1; }
grep -q "Mission 2 is unlocked." <<<"$out" || { echo "$out"; echo "demo did not finish"; exit 1; }
if grep -q "plain arena" <<<"$out"; then echo "$out"; echo "maps not found"; exit 1; fi
# Without its share folder the binary says which folders it tried.
rm -rf "$stage/moved/share/outpost"
if msg=$(env -u DISPLAY "$bin" --demo --data-dir "$stage/data2" 2>&1); then
  echo "ran without its maps"; exit 1
fi
grep -q "moved/share/outpost" <<<"$msg" || { echo "$msg"; echo "message names no folder"; exit 1; }
echo "installed demo passed"
