#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build, run and test the
# application. Quick when everything is already present.
# With --list it only prints the list, one package a line: the package check
# (scripts/check-packages.sh) reads it from here, so there is one list.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-charts-dev libqt6opengl6-dev qt6-translations-l10n
  libgl-dev libsqlcipher-dev sqlcipher libxlsxwriter-dev libsodium-dev
  libpq-dev postgresql-15  # the server engine (libpq) and the throwaway test cluster (initdb, pg_ctl)
  zlib1g-dev  # xlsxwriter.pc links with -lz; libxlsxwriter-dev does not bring it
  libgtest-dev libgmock-dev
  xvfb xauth poppler-utils xdg-utils fonts-dejavu-core
  strace  # scripts/check-packages.sh traces the configure step and the link
  dpkg-dev file lintian librsvg2-bin  # scripts/package.sh: CPack's DEB generator (dpkg-shlibdeps, file), the package check, the icons
)

if [ "${1:-}" = "--list" ]; then
  printf '%s\n' "${PACKAGES[@]}"
  exit 0
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
    echo "Faltam pacotes (${missing[*]}) e não há sudo: rode este script como root." >&2
    exit 1
  fi
fi

echo "Instalando: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"; then
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
