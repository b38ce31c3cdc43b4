#!/usr/bin/env bash
# Installs the Debian packages that are missing, skipping those already present.
#   tools/setup.sh play   what building and playing the game needs (tools/play.sh)
#   tools/setup.sh test   that, and what the tests, the sanitizer and fuzz builds, the
#                         benchmarks and the games server need (tools/test.sh); the default
set -euo pipefail

what="${1:-test}"

# Building the game and playing it.
play_packages=(
    g++ cmake ninja-build pkg-config
    libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev libx11-dev fonts-dejavu-core
    libbox2d-dev nlohmann-json3-dev libsqlite3-dev libunistring-dev zlib1g-dev
)
# The tests, the clang sanitizer and fuzz builds, the benchmarks, the format check, the
# screenshots under Xvfb, the Debian packages and their checks, and the games server with its
# PostgreSQL and its page's browser test.
test_packages=(
    clang libclang-rt-14-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth clang-format
    lintian appstream dpkg-dev fakeroot file man-db systemd
    postgresql libpqxx-dev libpq-dev libcpp-httplib-dev libssl-dev libsodium-dev openssl chromium
)

case "$what" in
play) packages=("${play_packages[@]}") ;;
test) packages=("${play_packages[@]}" "${test_packages[@]}") ;;
*)
    echo "usage: tools/setup.sh [play|test] (not \"$what\")" >&2
    exit 2
    ;;
esac

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}" >&2
if [ "$(id -u)" -eq 0 ]; then
    sudo_cmd=()
elif command -v sudo >/dev/null 2>&1; then
    sudo_cmd=(sudo)
else
    echo "These packages are missing and this user cannot install them: ${missing[*]}" >&2
    echo "Install them as root: apt-get install ${missing[*]}" >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
if ! "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; then
    "${sudo_cmd[@]}" apt-get update
    "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
