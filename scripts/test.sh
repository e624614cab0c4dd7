#!/usr/bin/env bash
# Installs what is needed, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
inicio=$SECONDS
scripts/install-deps.sh
echo "-- pacotes: $((SECONDS - inicio)) s"
inicio=$SECONDS
scripts/build.sh
echo "-- compilação: $((SECONDS - inicio)) s"
inicio=$SECONDS
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 600
echo "-- testes: $((SECONDS - inicio)) s"
