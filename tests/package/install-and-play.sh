#!/usr/bin/env bash
# Packs the built game as a Debian package, unpacks it into a temporary root and plays the
# headless demo from there, with the source tree hidden, so the installed paths alone must do.
# usage: install-and-play.sh BUILD_DIR SOURCE_DIR [SANITIZED]
set -euo pipefail
build=$1 src=$2 sanitized=${3:-OFF}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

(cd "$build" && cpack -G DEB -B "$tmp/pkg" >"$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log"; exit 1; }
deb=$(ls "$tmp"/pkg/*.deb)
dpkg-deb -x "$deb" "$tmp/root"
echo "package: $(basename "$deb")"
dpkg-deb -f "$deb" Package Version Depends

fail=0
for f in usr/bin/skyshift usr/share/skyshift/assets/scenes/main_menu.json \
         usr/share/applications/com.skyshift.stunts.desktop \
         usr/share/icons/hicolor/256x256/apps/com.skyshift.stunts.png \
         usr/share/metainfo/com.skyshift.stunts.metainfo.xml usr/share/doc/skyshift/LICENSE; do
  [ -e "$tmp/root/$f" ] || { echo "missing from the package: /$f"; fail=1; }
done
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --explain "$tmp/root/usr/share/metainfo/com.skyshift.stunts.metainfo.xml" || fail=1
fi
# A sanitizer build keeps the real file names for its reports (the prefix map does not reach
# them); the build that ships holds none.
if [ "$sanitized" != ON ] && grep -q -a -F "$src" "$tmp/root/usr/bin/skyshift"; then
  echo "the installed binary names the source tree"
  fail=1
fi

# The demo runs from a folder of its own; where it can, it runs with the tree mounted over by
# an empty folder.
play=("$tmp/root/usr/bin/skyshift" --headless --run-seconds 5 --data-dir "$tmp/data")
cd "$tmp"
if unshare -m true 2>/dev/null; then
  out=$(env -u SKYSHIFT_ASSETS unshare -m sh -c 'mount -t tmpfs none "$0" && exec "$@"' "$src" "${play[@]}" 2>&1) || fail=1
else
  echo "(cannot hide the source tree here: it stays visible)"
  out=$(env -u SKYSHIFT_ASSETS "${play[@]}" 2>&1) || fail=1
fi
echo "$out"
grep -q "^log: Scene at the end: Main Menu" <<<"$out" || { echo "the installed demo did not reach the main menu"; fail=1; }
if grep -E "^(error|warning): " <<<"$out"; then fail=1; fi
exit $fail
