#!/usr/bin/env bash
# Checks the Debian packages tools/package.sh left in dist/: lintian finds no error and no
# warning in either; the game's AppStream metadata validates and its screenshots are shipped;
# the server's systemd unit keeps its sandbox;
# the game extracted into a scratch root finds its data there and plays a fixed-seed headless
# run line for line as the build tree's game does; apt resolves the packages' dependencies
# (simulated: nothing on this machine is installed or changed).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-package}"

game_deb=(dist/chroma-strike_*.deb)
server_deb=(dist/chroma-games-server_*.deb)
for deb in "${game_deb[@]}" "${server_deb[@]}"; do
    if [ ! -f "$deb" ]; then
        echo "check-package: no $deb; run tools/package.sh first" >&2
        exit 1
    fi
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
    echo "check-package: $*" >&2
    exit 1
}

echo "== lintian"
lintian --fail-on error,warning --display-level ">=warning" "${game_deb[0]}" "${server_deb[0]}" ||
    fail "lintian reports errors or warnings"

echo "== the game's tree"
root="$scratch/root"
dpkg-deb -x "${game_deb[0]}" "$root"
for path in usr/games/chroma-strike usr/share/games/chroma-strike/scenes/Level01.json \
    usr/share/games/chroma-strike/config/links.json usr/share/applications/org.chromastrike.ChromaStrike.desktop \
    usr/share/icons/hicolor/256x256/apps/org.chromastrike.ChromaStrike.png \
    usr/share/man/man6/chroma-strike.6.gz usr/share/doc/chroma-strike/copyright \
    usr/share/doc/chroma-strike/changelog.Debian.gz; do
    [ -e "$root/$path" ] || fail "the game's package has no /$path"
done
# The HTTPS module the game loads when it goes online, under the package's library folder.
compgen -G "$root/usr/lib/*/chroma-strike/libchroma_https.so" >/dev/null ||
    fail "the game's package has no libchroma_https.so"
metainfo="$root/usr/share/metainfo/org.chromastrike.ChromaStrike.metainfo.xml"
appstreamcli validate --no-net "$metainfo" || fail "the AppStream metadata does not validate"
# Every screenshot the store page names is a PNG the package ships, of the size it states.
homepage=$(sed -n 's|.*<url type="homepage">\(.*\)</url>.*|\1|p' "$metainfo")
shots=$(grep -o "<image type=\"source\"[^<]*</image>" "$metainfo" || true)
[ "$(printf '%s\n' "$shots" | grep -c .)" -eq 4 ] || fail "the store page does not name four screenshots"
while read -r image; do
    address=$(printf '%s' "$image" | sed 's|.*>\(.*\)</image>|\1|')
    case "$address" in
    "$homepage"screenshots/*.png) ;;
    *) fail "screenshot $address is not under $homepage" ;;
    esac
    file="$root/usr/share/games/chroma-strike/screenshots/${address##*/}"
    size=$(printf '%s' "$image" | sed 's|.*width="\([0-9]*\)" height="\([0-9]*\)".*|\1 x \2|')
    file -b "$file" | grep -q "^PNG image data, $size," || fail "$file is not a $size PNG"
done <<<"$shots"

echo "== the server's unit"
server_root="$scratch/server-root"
dpkg-deb -x "${server_deb[0]}" "$server_root"
# systemd's own measure of what the service could reach, 0 (nothing) to 10 (everything): the
# unit's sandbox keeps it near 1; a loosened one fails here.
systemd-analyze security --offline=yes --threshold=20 --root="$server_root" \
    chroma-games-server.service >"$scratch/security" 2>&1 ||
    fail "the server's unit is exposed beyond 2.0: $(tail -1 "$scratch/security")"

echo "== the extracted game plays as the build tree's"
play() {
    local home="$scratch/home-$1"
    shift
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$@" --headless --scene Level01 --seed 11 --autopilot \
        --seconds 30 --dump-every 1 --data-dir "$home" --config-dir "$home"
}
play package "$root/usr/games/chroma-strike" >"$scratch/package.lines"
play build "$build/bin/chroma-strike" >"$scratch/build.lines"
[ "$(grep -c . "$scratch/package.lines")" -ge 30 ] || fail "the extracted game printed too few state lines"
cmp -s "$scratch/package.lines" "$scratch/build.lines" ||
    fail "the extracted game's state lines differ from $build's"

echo "== apt resolves the dependencies (simulated)"
apt-get install --simulate --no-install-recommends "./${game_deb[0]}" >"$scratch/apt-game" ||
    fail "apt cannot install ${game_deb[0]}: $(cat "$scratch/apt-game")"
apt-get install --simulate --no-install-recommends "./${game_deb[0]}" "./${server_deb[0]}" >"$scratch/apt-both" ||
    fail "apt cannot install both packages: $(cat "$scratch/apt-both")"
echo "check-package: both packages pass"
