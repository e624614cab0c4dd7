#!/usr/bin/env bash
# Benchmarks: builds the bench programs, generates the installations once
# (cached), runs every scenario and prints one table.
#   scripts/bench.sh                  200,000 and 1,000,000 cheques
#   scripts/bench.sh 5000             other sizes (a quick check that it runs)
# KEVA_BENCH_DATA: where installations are cached (default ~/.cache/chequeskeva-bench).
# KEVA_BENCH_VEZES: runs of each scenario (median shown; default 7).
# Remove a size's folder to generate it again (the generator's shape changed).
set -euo pipefail
cd "$(dirname "$0")/.."
tamanhos=("$@")
[ ${#tamanhos[@]} -gt 0 ] || tamanhos=(200000 1000000)
dados="${KEVA_BENCH_DATA:-$HOME/.cache/chequeskeva-bench}"
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target bench_gerar bench_cheques >&2
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
argumentos=()
for n in "${tamanhos[@]}"; do
  pasta="$dados/v3-$n"
  if [ ! -f "$pasta/pronto" ]; then
    echo "gerando $n cheques em $pasta ..." >&2
    rm -rf "$pasta"
    build/bench/bench_gerar "$n" "$pasta" >&2
    touch "$pasta/pronto"
  fi
  argumentos+=("$n=$pasta")
done
cmake --build build --target bench_ofx >&2 && build/bench/bench_ofx --vezes "${KEVA_BENCH_VEZES:-7}" "$dados/ofx-v2"
cmake --build build --target bench_balancete >&2 && build/bench/bench_balancete --vezes "${KEVA_BENCH_VEZES:-7}" 1000000 "$dados/balancete-v1-1000000"
pg="${KEVA_BENCH_PG:-/var/tmp/chequeskeva-bench-pg-$(id -u)}"; if tests/support/servidor-pg.sh retomar "$pg" >&2; then { cmake --build build --target bench_servidor >&2 && build/bench/bench_servidor --vezes "${KEVA_BENCH_VEZES:-7}" "host=$pg user=keva dbname=postgres" "${argumentos[@]}"; } || echo "bench_servidor falhou" >&2; tests/support/servidor-pg.sh suspender "$pg"; else echo "sem servidor PostgreSQL: a pesquisa no servidor não foi medida" >&2; fi
exec build/bench/bench_cheques --vezes "${KEVA_BENCH_VEZES:-7}" "${argumentos[@]}"
