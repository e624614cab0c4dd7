#!/usr/bin/env bash
# Proves that the package list of scripts/install-deps.sh is closed: every
# file that the configure step, the compiler and the linker read, and every
# shared library the built programs load, belongs to a listed package, to a
# package one of them depends on, or to the base system. A machine that
# happens to have an extra package installed hides a missing one from the
# build; this check does not.
#
#   scripts/check-packages.sh [BUILD_DIR]     (default: build, already built)
#
# What is accepted:
# - the listed packages and what apt installs with them without
#   recommendations: Depends and Pre-Depends, for an alternative "a | b" the
#   one apt picks on a fresh machine (one already present, else the first),
#   for a virtual package its only provider;
# - the base system: the packages of Priority "required" and their
#   dependencies, present on every Debian 12 (debootstrap's minbase and the
#   official container image). "important" packages are not: the container
#   image does not have them.
# Files owned by no package (the project's own, generated, /tmp, /proc,
# alternatives links, caches) are left out; a symbolic link is checked both
# as itself and as the file it points to.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD
build=${1:-build}
case $build in /*) ;; *) build=$src/$build ;; esac

fail() { echo "check-packages: $*" >&2; exit 2; }
[ -f "$build/build.ninja" ] || fail "não há compilação em $build (rode scripts/build.sh antes)."
for tool in strace ninja cmake apt-cache dpkg-query ldd; do
  command -v "$tool" >/dev/null || fail "falta o programa $tool (scripts/install-deps.sh instala)."
done

strace -f -q -o /dev/null true 2>/dev/null ||
  fail "strace não consegue acompanhar processos nesta máquina (ptrace bloqueado?)."

work=$(mktemp -d "${TMPDIR:-/tmp}/check-packages.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The C locale: what the build needs must not depend on the caller's language.
export LC_ALL=C

# ---------------------------------------------------------------- accepted
mapfile -t listed < <(scripts/install-deps.sh --list)
[ ${#listed[@]} -gt 0 ] || fail "scripts/install-deps.sh --list não deu nenhum pacote."
mapfile -t base < <(dpkg-query -W -f='${Package}\t${Priority}\t${db:Status-Status}\n' |
  awk -F'\t' '$2 == "required" && $3 != "not-installed" && $3 != "config-files" { print $1 }')

apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts \
    --no-breaks --no-replaces --no-enhances "${listed[@]}" "${base[@]}" \
    > "$work/depends" 2> "$work/depends.err" ||
  fail "apt-cache depends falhou: $(cat "$work/depends.err")"

# Reads apt-cache's tree ("  Depends: x", " |Depends: x" for an alternative
# followed by more, "<x>" for a virtual package, indented providers below a
# dependency) and prints the packages certainly installed with the roots.
awk -v roots="${listed[*]} ${base[*]}" '
function strip(n) { gsub(/[<>]/, "", n); sub(/:(any|amd64|all|native)$/, "", n); return n }
BEGIN { n = split(roots, r, " "); for (i = 1; i <= n; i++) have[strip(r[i])] = 1 }
/^[^ ]/ { cur = strip($0); if ($0 ~ /^</) virt[cur] = 1; ng[cur] += 0; cont = 0; next }
/^ [ |](Pre)?Depends: / {
  if (!cont) { g = ++ng[cur]; na[cur, g] = 0 }
  k = ++na[cur, g]; an[cur, g, k] = strip($2); np[cur, g, k] = 0
  if ($2 ~ /^</) virt[an[cur, g, k]] = 1
  cont = ($0 ~ /^ \|/); next
}
/^    [^ ]/ { j = ++np[cur, g, k]; prov[cur, g, k, j] = strip($1); next }
function satisfied(c, g,   k, j) {
  for (k = 1; k <= na[c, g]; k++) {
    if (an[c, g, k] in have) return 1
    for (j = 1; j <= np[c, g, k]; j++) if (prov[c, g, k, j] in have) return 1
  }
  return 0
}
# What apt installs for a dependency nothing satisfies yet: the first
# alternative that is a real package, or the only provider of a virtual one.
# With several providers nothing is certain, so nothing is added.
function pick(c, g,   k) {
  for (k = 1; k <= na[c, g]; k++) {
    if (!(an[c, g, k] in virt)) return an[c, g, k]
    if (np[c, g, k] == 1) return prov[c, g, k, 1]
    if (np[c, g, k] > 1) { print "aviso: " c " depende de " an[c, g, k] ", virtual com vários fornecedores; nenhum foi aceito" > "/dev/stderr"; return "" }
  }
  return ""
}
function step(alternatives,   c, g, p, added) {
  added = 0
  for (c in have) for (g = 1; g <= ng[c]; g++)
    if ((na[c, g] > 1) == alternatives && !satisfied(c, g)) {
      p = pick(c, g)
      if (p != "" && !(p in have)) { have[p] = 1; added = 1 }
    }
  return added
}
END {
  # Plain dependencies first, so that an alternative sees all that is certain.
  do { while (step(0)) ; } while (step(1))
  for (c in have) print c
}' "$work/depends" 2> "$work/closure.err" | sort -u > "$work/accepted"
sort -u "$work/closure.err" >&2

# ------------------------------------------------------------------- files
# Each line of $work/files: where it was read <TAB> absolute path.
: > "$work/files"

# Absolute paths that processes which ended well opened or ran (a probe that
# fails, e.g. pkg-config looking for an optional module, reads everything).
trace_paths() {
  awk -v where="$1" '
    FNR == NR { if ($0 ~ /\+\+\+ exited with [1-9]/ || $0 ~ /\+\+\+ killed by/) bad[$1] = 1; next }
    $1 in bad { next }
    $2 ~ /^(open|openat|execve)\(/ && $0 !~ /O_DIRECTORY/ {
      s = $0; sub(/^[^"]*"/, "", s); sub(/".*$/, "", s)
      if (s ~ /^\//) print where "\t" s
    }' "$2" "$2" >> "$work/files"
}

# 1. configure, from scratch, in a throwaway directory
if ! strace -f -z -q -s 4096 -e trace=open,openat,execve -o "$work/configure.trace" \
    cmake -S "$src" -B "$work/configure" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    > "$work/configure.log" 2>&1; then
  cat "$work/configure.log" >&2
  fail "a configuração do projeto falhou (saída acima)."
fi
trace_paths configuração "$work/configure.trace"

# 2. compilation: the headers each object was built from, and the tools the
#    build runs (compiler, moc, ...)
ninja -C "$build" -t deps | awk '/^    \// { print "compilação\t" $1 }' >> "$work/files"
ninja -C "$build" -t commands | awk '{
    n = split($0, part, / && /)
    for (i = 1; i <= n; i++) { split(part[i], w, " "); if (w[1] ~ /^\//) print "compilação\t" w[1] }
  }' >> "$work/files"
find "$build" -name 'Auto*Info.json' -exec sed -n \
  's/^[[:space:]]*"[A-Z_]*_EXECUTABLE"[[:space:]]*:[[:space:]]*"\(\/[^"]*\)".*/compilação\t\1/p' {} + \
  >> "$work/files"

# 3. the programs: link again (into $work) under strace, and ldd each. What
#    the linker reads besides the project's own objects and archives
#    (relative paths in the build tree) follows from the rest of its command
#    line: programs whose link lines agree on everything else are linked once.
mapfile -t programs < <(find "$build/bin" "$build/tests" "$build/bench" -maxdepth 1 \
  -type f -perm -u+x 2>/dev/null | while read -r f; do
    [ "$(head -c 4 "$f" | od -An -c | tr -d ' ')" = '177ELF' ] && echo "$f"; done | sort)
[ ${#programs[@]} -gt 0 ] || fail "nenhum programa compilado em $build/bin, $build/tests ou $build/bench."

i=0
declare -A linked=()
for prog in "${programs[@]}"; do
  rel=${prog#"$build"/}
  cmd=$(ninja -C "$build" -t commands -s "$rel" | tail -n 1)
  # ": && LINK && post-build steps && :" -> LINK, with its output moved
  cmd=${cmd#': && '}; cmd=${cmd%%' && '*}
  out=" -o $rel "
  [[ $cmd == *"$out"* ]] || fail "não achei o comando de ligação de $rel: $cmd"
  cmd=${cmd/"$out"/ -o "$work/linked" }

  ldd "$prog" > "$work/ldd" 2>&1 || { cat "$work/ldd" >&2; fail "ldd $rel falhou."; }
  if grep -q 'not found' "$work/ldd"; then
    grep 'not found' "$work/ldd" | sed 's/^[[:space:]]*/  /' >&2
    fail "$rel pede bibliotecas que não estão instaladas (acima)."
  fi
  awk '{ for (i = 1; i <= NF; i++) if ($i ~ /^\//) print "bibliotecas\t" $i }' "$work/ldd" >> "$work/files"

  read -ra words <<< "$cmd"
  signature=$(printf '%s\n' "${words[@]}" | grep -v -e '^[^-/]' -e '^-o$' | tr '\n' ' ')
  [ -z "${linked[$signature]:-}" ] || continue
  linked[$signature]=$rel
  i=$((i + 1))
  if ! (cd "$build" && strace -f -z -q -s 4096 -e trace=open,openat,execve \
        -o "$work/link$i.trace" sh -c "$cmd") > "$work/link.log" 2>&1; then
    cat "$work/link.log" >&2
    fail "a ligação de $rel falhou (saída acima)."
  fi
  trace_paths ligação "$work/link$i.trace"
done
echo "check-packages: ${#programs[@]} programas, $i ligações diferentes refeitas sob strace." >&2

# --------------------------------------------------------------- ownership
# Every name to look up: the path as read (without "..") and the file it
# resolves to; with /bin, /lib... being links into /usr, dpkg knows a file
# under one spelling only, so both are asked.
sort -u -t$'\t' -k2 "$work/files" | cut -f2 > "$work/paths"
xargs -d '\n' -r realpath -m -s -- < "$work/paths" > "$work/lexical"
xargs -d '\n' -r realpath -m -- < "$work/paths" > "$work/resolved"
paste "$work/paths" "$work/lexical" "$work/resolved" > "$work/names"
cut -f2,3 "$work/names" | tr '\t' '\n' | sort -u |
  sed -E 's,^/usr/(s?bin|lib|lib32|lib64|libx32)/,/\1/,' > "$work/short"
cut -f2,3 "$work/names" | tr '\t' '\n' | sort -u |
  sed -E 's,^/(s?bin|lib|lib32|lib64|libx32)/,/usr/\1/,' | cat - "$work/short" | sort -u |
  sed 's/[][*?\\]/\\&/g' > "$work/queries"
xargs -d '\n' -r dpkg-query -S < "$work/queries" 2>/dev/null |
  grep -v '^diversion by ' > "$work/owners" || true

awk -F'\t' -v accepted="$work/accepted" -v owners="$work/owners" -v files="$work/files" '
  function canon(p) { if (p ~ /^\/(s?bin|lib|lib32|lib64|libx32)\//) return "/usr" p; return p }
  BEGIN {
    while ((getline line < accepted) > 0) ok[line] = 1
    while ((getline line < owners) > 0) {
      i = index(line, ": /"); if (!i) continue
      pk = substr(line, 1, i - 1); path = canon(substr(line, i + 2))
      gsub(/:[a-z0-9]+/, "", pk); gsub(/ /, "", pk)
      if (path in owner) pk = owner[path] "," pk
      owner[path] = pk
    }
    while ((getline line < files) > 0) { split(line, f, "\t"); if (index(seen[f[2]], f[1]) == 0) seen[f[2]] = seen[f[2]] (seen[f[2]] == "" ? "" : ", ") f[1] }
  }
  function check(name, read,   p, n, o, i, good) {
    p = canon(name); if (!(p in owner) || (p in done)) return
    # the linker reads the search path of every installed library package
    if (p ~ /^\/etc\/ld\.so\.conf\.d\//) return
    done[p] = 1; n = split(owner[p], o, ","); good = 0
    for (i = 1; i <= n; i++) if (o[i] in ok) good = 1
    if (!good) printf "%s\t%s\t%s\n", owner[p], name, seen[read]
  }
  { check($2, $1); check($3, $1) }
' "$work/names" | sort > "$work/offending"

count() { awk -F'\t' -v w="$1" '$1 == w && !s[$2]++ { n++ } END { print n + 0 }' "$work/files"; }
nconf=$(count configuração); ncomp=$(count compilação); nlink=$(count ligação); nlib=$(count bibliotecas)
summary="$(wc -l < "$work/paths") arquivos (lidos por configuração: $nconf, compilação: $ncomp, ligação: $nlink; bibliotecas de ${#programs[@]} programas: $nlib)"

if [ -s "$work/offending" ]; then
  {
    echo "check-packages: FALHOU. Estes arquivos pertencem a pacotes que scripts/install-deps.sh não instala"
    echo "(nem são dependências dos pacotes da lista, nem do sistema base); numa máquina nova eles faltam:"
    awk -F'\t' '{ printf "  %-28s %s  (%s)\n", $1, $2, $3 }' "$work/offending"
    echo "Pacotes a acrescentar à lista (ou um pacote da lista que dependa deles):"
    cut -f1 "$work/offending" | sort -u | sed 's/^/  /'
    echo "Verificados: $summary."
  } >&2
  exit 1
fi
echo "check-packages: ok: $summary vêm de pacotes da lista de scripts/install-deps.sh (${#listed[@]} pacotes), de suas dependências ou do sistema base."
