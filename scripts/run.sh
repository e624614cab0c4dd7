#!/usr/bin/env bash
# Installs what is needed, builds, prepares the application folder and starts
# the application. APP_DIR chooses the folder (default: ./build/bin).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
APP_DIR="${APP_DIR:-$PWD/build/bin}"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat >&2 <<MSG
Não há tela gráfica (DISPLAY vazio): o aplicativo precisa de uma.
Rode-o numa sessão gráfica, ou numa tela virtual:
  xvfb-run -a scripts/run.sh
O programa está em: $PWD/build/bin/chequeskeva
MSG
  exit 1
fi
if [ ! -f "$APP_DIR/Cheques.her" ]; then
  build/bin/chequeskeva --app-dir "$APP_DIR" --create-database
fi
exec build/bin/chequeskeva --app-dir "$APP_DIR" "$@"
