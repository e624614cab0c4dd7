#!/usr/bin/env bash
# The Debian package end to end: builds it (lintian included), checks what it
# installs, extracts it into a temporary root and starts the extracted
# program offscreen with a temporary XDG_DATA_HOME. The program must create
# its database there by itself and bring it to the current version, the same
# as a fresh installation prepared with --create-database and
# --update-database.
set -euo pipefail
cd "$(dirname "$0")/../.."

fail() { echo "test_package: $*" >&2; exit 1; }

deb=$(scripts/package.sh build | tail -n 1)
[ -f "$deb" ] || fail "o pacote não foi gerado ($deb)."

tmp=$(mktemp -d "${TMPDIR:-/tmp}/test-package.XXXXXX")
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT

# --- contents
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' | grep -v '/$' | sort > "$tmp/files"
expected=(
  /usr/bin/chequeskeva
  /usr/share/applications/chequeskeva.desktop
  /usr/share/icons/hicolor/scalable/apps/chequeskeva.svg
  /usr/share/icons/hicolor/48x48/apps/chequeskeva.png
  /usr/share/icons/hicolor/256x256/apps/chequeskeva.png
  /usr/share/doc/chequeskeva/copyright
  /usr/share/doc/chequeskeva/changelog.gz
  /usr/share/man/man1/chequeskeva.1.gz
  /etc/chequeskeva.conf
)
for f in "${expected[@]}"; do grep -qx "$f" "$tmp/files" || fail "falta $f no pacote."; done
# Only the program: no test or benchmark programs, nothing outside /usr and
# our one configuration file (never a user's home).
extra=$(grep -v -e '^/usr/' -e '^/etc/chequeskeva\.conf$' "$tmp/files" || true)
[ -z "$extra" ] || fail "arquivos fora de /usr: $extra"
programs=$(grep '^/usr/bin/' "$tmp/files")
[ "$programs" = /usr/bin/chequeskeva ] || fail "programas além de chequeskeva: $programs"
dpkg-deb -f "$deb" Depends | grep -q 'libsqlcipher0' || fail "Depends sem as bibliotecas do programa."
[ "$(dpkg-deb -f "$deb" Version)" = "$(sed -n 's/^project(ChequesKeva VERSION \([^ ]*\).*/\1/p' CMakeLists.txt)" ] ||
  fail "a versão do pacote não é a do projeto."

# --- extracted into a temporary root
root=$tmp/root
dpkg-deb -x "$deb" "$root"
desktop=$root/usr/share/applications/chequeskeva.desktop
for line in 'Name=Controle de Cheques KEVA' 'Exec=chequeskeva' 'Icon=chequeskeva' \
            'Categories=Office;Finance;' 'Keywords=cheque;cheques;CMC7;'; do
  grep -qxF "$line" "$desktop" || fail "a entrada do menu não tem: $line"
done
program=$root/usr/bin/chequeskeva
unset CHEQUESKEVA_APP_DIR
# The program reads this machine's /etc/chequeskeva.conf, wherever it lies.
if grep -qiE '^[[:space:]]*pasta[[:space:]]*=' /etc/chequeskeva.conf 2>/dev/null; then
  fail "/etc/chequeskeva.conf desta máquina indica uma pasta compartilhada; o teste precisa da pasta de cada usuário."
fi
export QT_QPA_PLATFORM=offscreen HOME=$tmp/home
mkdir -p "$HOME"

# A fresh installation prepared by the installer's two steps: the reference.
"$program" --app-dir "$tmp/ref" --create-database >/dev/null
"$program" --app-dir "$tmp/ref" --update-database
schema() { "$program" --app-dir "$1" --sql "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name"; }
version() { sed -n 's/^Atualizacao=//p' "$1/ArqIni.ini" 2>/dev/null; }
schema "$tmp/ref" > "$tmp/ref.schema"
ref_version=$(version "$tmp/ref")
[ -n "$ref_version" ] || fail "a instalação de referência não gravou a versão no ArqIni.ini."

# The installed program's first start, with a screen (offscreen): it waits
# at the login once the upgrade has run.
data=$tmp/xdg/ChequesKEVA
XDG_DATA_HOME=$tmp/xdg "$program" > "$tmp/program.log" 2>&1 &
pid=$!
for _ in $(seq 1 240); do
  if [ -f "$data/Cheques.her" ] && [ "$(version "$data")" = "$ref_version" ] &&
     schema "$data" 2>/dev/null | cmp -s - "$tmp/ref.schema"; then
    break
  fi
  kill -0 "$pid" 2>/dev/null || fail "o programa terminou na primeira execução: $(cat "$tmp/program.log")"
  sleep 0.5
done
[ -f "$data/Cheques.her" ] || fail "o banco não foi criado em $data."
[ "$(version "$data")" = "$ref_version" ] || fail "o banco ficou na versão '$(version "$data")', a atual é $ref_version."
schema "$data" | diff "$tmp/ref.schema" - >&2 || fail "a estrutura do banco criado difere da de uma instalação atualizada."
kill -0 "$pid" 2>/dev/null || fail "o programa terminou: $(cat "$tmp/program.log")"
"$program" --app-dir "$data" --verificar-integridade >/dev/null || fail "o banco criado não está íntegro."
echo "test_package: ok ($deb)"
