#!/usr/bin/env bash
# The Debian package, built from the build that is there (nothing is compiled again),
# installed into a scratch root with its own dpkg database, looked at as a user and a
# software centre would, and removed again.
#   check.sh <build dir> <source dir> <version of project(VERSION)>
set -euo pipefail
build=$(realpath "$1")
source=$(realpath "$2")
version=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "packaging: FAIL: $*" >&2
  failures=$((failures + 1))
}
fatal() {
  echo "packaging: FAIL: $*" >&2
  exit 1
}
step() { echo "packaging: $*"; }

# --- the packages --------------------------------------------------------------------------------
step "building the packages with CPack from $build"
cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 \
  || fatal "cpack failed: $(cat "$work/cpack.log")"
arch=$(dpkg --print-architecture)
deb=$work/out/tilewarden_${version}_${arch}.deb
dbgsym=$(find "$work/out" -maxdepth 1 -name "tilewarden-dbgsym_${version}_${arch}.*deb" | head -n1)
[[ -f "$deb" ]] || fatal "no $(basename "$deb"); CPack made: $(ls "$work/out")"
[[ -n "$dbgsym" ]] || fatal "no -dbgsym package; CPack made: $(ls "$work/out")"

field() { dpkg-deb -f "$1" "$2"; }
[[ "$(field "$deb" Package)" == tilewarden ]] || fail "the package is called $(field "$deb" Package)"
[[ "$(field "$deb" Version)" == "$version" ]] || fail "the package's version is $(field "$deb" Version), not $version"
depends=$(field "$deb" Depends)
# Found by dpkg-shlibdeps: the libraries the program links, each with its lowest version.
for library in libc6 libqt6widgets6 libqt6svg6 libqt6network6 libglib2.0-0 libicu72 libx11-6; do
  grep -Eq "(^|, )$library( \\(>= [^)]+\\))?(,|$)" <<<"$depends" || fail "Depends lacks $library: $depends"
done
# A machine with these packages can install it (apt resolves the dependencies, changes nothing).
apt-get install -s -q --reinstall "$deb" >"$work/apt.log" 2>&1 && grep -q '^Inst tilewarden ' "$work/apt.log" \
  || fail "apt-get cannot install the package here: $(tail -n5 "$work/apt.log")"

# --- installed into a scratch root ---------------------------------------------------------------
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status"
as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(--force-not-root)
dpkg_root() { dpkg --root="$root" --log=/dev/null --force-depends "${as_root[@]}" "$@"; }
step "installing into a scratch root"
dpkg_root -i "$deb" >"$work/dpkg.log" 2>&1 || fatal "dpkg -i failed: $(cat "$work/dpkg.log")"

expected_files=(
  usr/bin/tilewarden
  usr/lib/tilewarden/modules/tilewarden-network.so
  usr/share/applications/tilewarden.desktop
  usr/share/metainfo/io.github.tilewarden.tilewarden.metainfo.xml
  usr/share/man/man1/tilewarden.1.gz
  usr/share/doc/tilewarden/copyright
  usr/share/icons/hicolor/scalable/apps/tilewarden.svg
)
for size in 16 24 32 48 64 128 256; do
  expected_files+=("usr/share/icons/hicolor/${size}x${size}/apps/tilewarden.png")
done
for file in "${expected_files[@]}"; do
  [[ -s "$root/$file" ]] || fail "the package does not install /$file"
done
for size in 16 48 256; do
  picture=$root/usr/share/icons/hicolor/${size}x${size}/apps/tilewarden.png
  file -b "$picture" | grep -q "PNG image data, $size x $size," || fail "$picture is $(file -b "$picture")"
done
# Nothing of the build or of the tests comes along.
unexpected=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$' \
  | grep -Ev '^\./usr/(bin/tilewarden|lib/tilewarden/modules/tilewarden-network\.so|share/(applications|metainfo|man/man1|doc/tilewarden|icons/hicolor)/)' || true)
[[ -z "$unexpected" ]] || fail "the package carries files it should not: $unexpected"

# --- the installed program -----------------------------------------------------------------------
program=$root/usr/bin/tilewarden
readelf -d "$program" | grep -Eq 'R(UN)?PATH' && fail "the program has a run path: $(readelf -d "$program" | grep -E 'R(UN)?PATH')"
# The network library is the module's alone, which the program loads for its first update
# check from the library folder beside its own.
module=$root/usr/lib/tilewarden/modules/tilewarden-network.so
readelf -d "$program" | grep -q 'NEEDED.*libQt6Network' && fail "the program itself links Qt Network"
readelf -d "$module" | grep -q 'NEEDED.*libQt6Network' || fail "the network module does not link Qt Network"
readelf -d "$module" | grep -Eq 'R(UN)?PATH' && fail "the network module has a run path"
nm -D --defined-only "$module" | grep -q ' T tilewarden_make_feed_download$' \
  || fail "the network module does not offer tilewarden_make_feed_download"
grep -q ', stripped' <<<"$(file -b "$module")" || fail "the network module is not stripped: $(file -b "$module")"
# Run away from the build tree, with a home of its own and no display: the commands that
# only print must not need one.
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
run_installed() {
  (cd "$work" && env -i PATH=/usr/bin:/bin HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" \
    QT_QPA_PLATFORM=offscreen "$program" "$@")
}
out=$(run_installed --version) || fail "tilewarden --version exited with $?"
[[ "$out" == "Tilewarden $version" ]] || fail "tilewarden --version printed '$out', not 'Tilewarden $version'"
out=$(run_installed --help) || fail "tilewarden --help exited with $?"
grep -q -- '--version' <<<"$out" && grep -q -- '--toggle' <<<"$out" || fail "tilewarden --help printed: $out"
status=0
run_installed --no-such-option >/dev/null 2>&1 || status=$?
[[ $status -eq 2 ]] || fail "a usage error exited with $status, not 2"

# Stripped, with its debug information in the -dbgsym package under its build ID.
grep -q ', stripped' <<<"$(file -b "$program")" || fail "the program is not stripped: $(file -b "$program")"
readelf -S "$program" | grep -Eq '\.(debug_info|symtab)\b' && fail "the program still has debug sections or symbols"
build_id=$(readelf -n "$program" | awk '/Build ID/ {print $3}')
[[ -n "$build_id" ]] || fail "the program has no build ID"
debug_file=usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug
dpkg-deb -x "$dbgsym" "$work/dbgsym"
if [[ -f "$work/dbgsym/$debug_file" ]]; then
  readelf -S "$work/dbgsym/$debug_file" 2>/dev/null | grep -q '\.debug_info' || fail "/$debug_file has no .debug_info"
else
  fail "the -dbgsym package lacks /$debug_file: $(dpkg-deb -c "$dbgsym" | awk '{print $6}' | tr '\n' ' ')"
fi

# --- desktop metadata and manual page ------------------------------------------------------------
metainfo=$root/usr/share/metainfo/io.github.tilewarden.tilewarden.metainfo.xml
appstreamcli validate --no-net --pedantic "$metainfo" >"$work/as.log" 2>&1 \
  || fail "appstreamcli validate: $(cat "$work/as.log")"
grep -Eq '^[EWIP]:' "$work/as.log" && fail "appstreamcli has remarks: $(cat "$work/as.log")"
# The tree as a software centre reads it: the metainfo, its desktop entry and its icon together.
appstreamcli validate-tree --no-net --pedantic "$root" >"$work/tree.log" 2>&1 \
  || fail "appstreamcli validate-tree: $(cat "$work/tree.log")"
grep -Eq '^[EWIP]:' "$work/tree.log" && fail "appstreamcli validate-tree has remarks: $(cat "$work/tree.log")"
newest=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n1 | cut -d'"' -f2)
[[ "$newest" == "$version" ]] || fail "the metainfo's newest release is $newest, not $version"
# Each picture named is one the tree keeps, at the homepage's address.
while read -r address; do
  [[ "$address" == https://tilewarden.github.io/screenshots/* ]] || fail "screenshot address $address"
  picture=$source/resources/screenshots/$(basename "$address")
  file -b "$picture" 2>/dev/null | grep -q 'PNG image data, 1920 x 1080' || fail "no 1920x1080 $picture"
done < <(grep -o 'https://[^<]*\.png' "$metainfo")
[[ -n "$(grep -o 'https://[^<]*\.png' "$metainfo")" ]] || fail "the metainfo names no screenshots"

desktop-file-validate "$root/usr/share/applications/tilewarden.desktop" >"$work/dfv.log" 2>&1 \
  && [[ ! -s "$work/dfv.log" ]] || fail "desktop-file-validate: $(cat "$work/dfv.log")"
for lang in de fr it es ja zh_CN; do
  for key in Comment Keywords; do
    grep -q "^$key\[$lang\]=" "$root/usr/share/applications/tilewarden.desktop" || fail "the desktop entry has no $key[$lang]"
  done
done

manual=$root/usr/share/man/man1/tilewarden.1.gz
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$manual" 2>&1 >"$work/man.txt") || fail "man failed: $warnings"
[[ -z "$warnings" ]] || fail "man --warnings: $warnings"
[[ "$(lexgrog "$manual")" == *'"tilewarden - full-screen application launcher"' ]] || fail "lexgrog: $(lexgrog "$manual" 2>&1)"
for section in SYNOPSIS COMMANDS "EXIT STATUS" "HOT KEY" FILES ENVIRONMENT; do
  grep -q "^$section" "$work/man.txt" || fail "the manual page has no $section section"
done
# Every command of --help is in the manual page.
for option in $(run_installed --help | grep -Eo '^  --[a-z-]+'); do
  grep -q -- "$option" "$work/man.txt" || fail "the manual page does not describe $option"
done
grep -q "Tilewarden $version" "$work/man.txt" || fail "the manual page does not carry version $version"

# --- removed again -------------------------------------------------------------------------------
step "removing the package"
dpkg_root --purge tilewarden >>"$work/dpkg.log" 2>&1 || fail "dpkg --purge failed: $(tail -n5 "$work/dpkg.log")"
left=$(cd "$root" && find . -mindepth 1 -not -path './var' -not -path './var/lib' -not -path './var/lib/dpkg' \
  -not -path './var/lib/dpkg/*')
[[ -z "$left" ]] || fail "removing the package left behind: $left"

((failures == 0)) || { echo "packaging: $failures failure(s)" >&2; exit 1; }
step "all checks passed"
