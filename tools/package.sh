#!/usr/bin/env bash
# Builds the Debian packages chroma-strike and chroma-games-server into dist/, from a Release
# build (build-package/) with Debian's standard hardening flags, by CPack.
#   tools/package.sh        a clean build of what the packages ship, then the packages
#   tools/package.sh build  configures and builds build-package/ with the test programs as well
#                           (tools/test.sh runs the tests in it before it packs it)
#   tools/package.sh pack   the packages of the build that build-package/ holds
# JOBS sets how many compilers run at once (default nproc).
set -euo pipefail
cd "$(dirname "$0")/.."
what="${1:-clean}"
case "$what" in
clean | build | pack) ;;
*)
    echo "usage: tools/package.sh [build|pack] (not \"$what\")" >&2
    exit 2
    ;;
esac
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

# configure TESTS: the test programs' own sources are compiled unoptimised; what they test is
# the packed code, as optimised as it ships.
configure() {
    CC=gcc CXX=g++ cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX=/usr -DCHROMA_PACKAGE=ON -DCHROMA_TESTS="$1" \
        -DCHROMA_TESTS_UNOPTIMISED=ON -DCHROMA_BENCH=OFF \
        -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
        -DCMAKE_MODULE_LINKER_FLAGS="$ldflags" >/dev/null
}
case "$what" in
clean)
    rm -rf build-package
    configure OFF
    ninja -C build-package -j "$jobs"
    ;;
build)
    configure ON
    exec ninja -C build-package -j "$jobs"
    ;;
pack)
    if [ ! -f build-package/CPackConfig.cmake ]; then
        echo "package: build-package/ holds no build; run tools/package.sh build first" >&2
        exit 1
    fi
    # What the packages ship is up to date.
    ninja -C build-package -j "$jobs" >/dev/null
    ;;
esac
(cd build-package && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy fakeroot cpack -G DEB >/dev/null)

mkdir -p dist
rm -f dist/chroma-strike_*.deb dist/chroma-games-server_*.deb
mv build-package/chroma-strike_*.deb build-package/chroma-games-server_*.deb dist/
ls -1 dist/*.deb
