#!/usr/bin/env bash
# The packages in DIR unpacked into a temporary root with dpkg-deb -x
# (nothing is installed on the machine) and run from there:
# - nothing in them names this machine: no source, build or home folder;
# - every tool of tools/ is there, and the programs of the desktop entries,
#   their icons; the entries and the metainfo pass their validators;
# - every program answers --version and --help, with no display;
# - Tessaro and Quorin start offscreen and close (--screenshots) with
#   neither --home nor OVAT_HOME: Tessaro makes the user's program folder
#   $XDG_DATA_HOME/ovat-navigator/ with its settings skeleton and finds its
#   help pages in the installed data folder.
#
#   installed_test.sh DIR VERSION SOURCE_DIR BUILD_DIR
set -euo pipefail
dir=$1 version=$2 source=$3 build=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

shopt -s nullglob
debs=("$dir"/*.deb)
((${#debs[@]} == 2)) || fail "expected the packages ovat-navigator and ovat-sim in $dir, found ${#debs[@]}"
root=$work/root
mkdir -p "$root"
for deb in "${debs[@]}"; do dpkg-deb -x "$deb" "$root"; done
bin=$root/usr/bin

for path in "$source" "$build" "${HOME:-}"; do
  ((${#path} > 1)) || continue
  if hits=$(grep -rlF -- "$path" "$root"); then
    fail "the packages name $path of this machine in: ${hits//$root/}"
  fi
done

for program in Quorin Tessaro ovat-sim; do
  [[ -x $bin/$program ]] || fail "usr/bin/$program is missing"
done
for tool in "$source"/tools/*/CMakeLists.txt; do
  tool=$(basename "$(dirname "$tool")")
  [[ -x $bin/$tool ]] || fail "the tool usr/bin/$tool is missing"
done

# Every program answers --version and --help alike, before it needs a
# display or a program folder.
for program in "$bin"/*; do
  name=$(basename "$program")
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 30 "$program" --version 2>&1) ||
    fail "$name --version ended with exit code $?: $out"
  [[ $out == "$name $version" ]] || fail "$name --version printed \"$out\", not \"$name $version\""
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 30 "$program" --help 2>&1) ||
    fail "$name --help ended with exit code $?: $out"
  grep -q "^usage: $name " <<<"$out" || fail "$name --help shows no usage line: $out"
  [[ $out == *"--version     the program's name and version" ]] || fail "$name --help: $out"
done

share=$root/usr/share
for entry in "$share"/applications/*.desktop; do
  desktop-file-validate "$entry" || fail "$(basename "$entry") is not a valid desktop entry"
  exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
  icon=$(sed -n 's/^Icon=//p' "$entry")
  [[ -x $bin/$exec ]] || fail "$(basename "$entry") starts $exec, which is not in usr/bin"
  for file in scalable/apps/$icon.svg 48x48/apps/$icon.png 256x256/apps/$icon.png; do
    [[ -s $share/icons/hicolor/$file ]] || fail "icon $file of $(basename "$entry") is missing"
  done
  metainfo=$share/metainfo/$(basename "$entry" .desktop).metainfo.xml
  [[ -f $metainfo ]] || fail "no metainfo for $(basename "$entry")"
  grep -q "<release version=\"$version\"" "$metainfo" || fail "$metainfo has no release $version"
  appstreamcli validate --no-net "$metainfo" >"$work/appstream.out" 2>&1 ||
    fail "$(basename "$metainfo"): $(cat "$work/appstream.out")"
done
[[ -f $share/ovat-navigator/help/tessaro/index.html ]] || fail "the help pages are missing"

# The programs as a user starts them: the user's own folders, nothing chosen.
export HOME=$work/home XDG_DATA_HOME=$work/data
unset OVAT_HOME
mkdir -p "$HOME"
folder=$XDG_DATA_HOME/ovat-navigator
shots=$work/shots
run() {
  local program=$1
  timeout 60 "$bin/$program" --screenshots "$shots" >"$work/$program.out" 2>&1 ||
    fail "$program did not start and close (exit code $?): $(cat "$work/$program.out")"
}
run Tessaro
[[ -f $folder/Tessaro.ini ]] || fail "Tessaro did not write its settings into $folder"
grep -q "^Version=$version"$'\r'"\$" "$folder/Tessaro.ini" || fail "Tessaro.ini has no version $version"
[[ $(stat -c %a "$folder") == 700 ]] || fail "$folder is not the user's only"
[[ -s $shots/tessaro-main.png ]] || fail "Tessaro showed no main window"
[[ -s $shots/tessaro-help.png ]] || fail "Tessaro did not find its help pages: $(cat "$work/Tessaro.out")"
run Quorin
[[ -s $shots/quorin-main.png ]] || fail "Quorin showed no main window"
echo "ok: ${#debs[@]} packages, $(find "$root" -type f | wc -l) files, programs started from $bin"
