#!/usr/bin/env bash
# Builds the Debian package (chequeskeva_<versão>_<arq>.deb) in ./build-deb
# and checks it with lintian.
#
#   scripts/package.sh [BUILD_DIR]     (default: build-deb)
#
# Only the program and the package's own files are built: no tests, no
# benchmarks (compiled objects come from ccache when a build exists).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-deb}

scripts/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBUILD_TESTING=OFF -DKEVA_PACOTE=ON -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
  "-DCMAKE_EXE_LINKER_FLAGS=-Wl,-z,relro -Wl,-z,now" >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target chequeskeva keva_pacote
rm -f "$build"/chequeskeva_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/chequeskeva_*.deb)

# Neither errors nor warnings (none is overridden). Left at the "info" level:
# hardening-no-fortify-functions (-D_FORTIFY_SOURCE would change every
# compile command, so the package could no longer reuse the developer
# build's objects from ccache), binary-has-unneeded-section .comment and a
# spelling hint on a word of an SQL text.
lintian --fail-on error,warning --tag-display-limit 0 "$deb"
echo "$deb"
