#!/usr/bin/env bash
# Builds the Debian packages chroma-strike and chroma-games-server into dist/, from a clean
# Release build (build-package/) with Debian's standard hardening flags, by CPack.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
umask 022
jobs="${JOBS:-$(nproc)}"

# The flags Debian builds its own packages with: the hardening set (stack protector, fortified
# functions, format checks, position-independent executables, full RELRO, immediate binding)
# and paths to the source tree mapped out of the binaries.
export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
# CPack strips the programs it packs, so their debug information would only cost compile time.
export DEB_CXXFLAGS_MAINT_STRIP="-g"
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"

rm -rf build-package
CC=gcc CXX=g++ cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX=/usr -DCHROMA_PACKAGE=ON -DCHROMA_TESTS=OFF -DCHROMA_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
ninja -C build-package -j "$jobs"
(cd build-package && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy fakeroot cpack -G DEB >/dev/null)

mkdir -p dist
rm -f dist/chroma-strike_*.deb dist/chroma-games-server_*.deb
mv build-package/chroma-strike_*.deb build-package/chroma-games-server_*.deb dist/
ls -1 dist/*.deb
