#!/usr/bin/env bash
# Builds the Debian package (chequeskeva_<versão>_<arq>.deb) from a build tree
# and checks it with lintian.
#
#   scripts/package.sh [BUILD_DIR]     (default: build)
#
# The package takes the build tree's own program: the tree is configured once
# more with the package's install rules (which change no compile or link
# command) and only what is missing is built, so a built tree compiles and
# links nothing again.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

scripts/install-deps.sh
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
fi
cmake -S . -B "$build" -DKEVA_PACOTE=ON -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target chequeskeva keva_pacote
rm -f "$build"/chequeskeva_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/chequeskeva_*.deb)

# Neither errors nor warnings (none is overridden). Left at the "info" level:
# hardening-no-fortify-functions (-D_FORTIFY_SOURCE would change every
# compile command of the one build the package is taken from),
# binary-has-unneeded-section .comment and a spelling hint on a word of an
# SQL text.
lintian --fail-on error,warning --tag-display-limit 0 "$deb"
echo "$deb"
