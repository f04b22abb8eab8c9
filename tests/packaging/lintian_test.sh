#!/usr/bin/env bash
# lintian on the packages in DIR: no error. The warnings left are printed
# (and listed in the README with the reason each is left).
#   lintian_test.sh DIR
set -euo pipefail
dir=$1
command -v lintian >/dev/null || { echo "lintian is not installed (scripts/setup installs it)" >&2; exit 1; }
shopt -s nullglob
debs=("$dir"/*.deb)
((${#debs[@]} > 0)) || { echo "no package in $dir" >&2; exit 1; }
status=0
report=$(lintian --fail-on error "${debs[@]}" 2>&1) || status=$?
printf '%s\n' "$report" | grep -v '^running with root privileges' || true
if ((status != 0)); then
  echo "lintian reports errors (exit code $status)" >&2
  exit 1
fi
