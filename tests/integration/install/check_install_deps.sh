#!/usr/bin/env bash
# tools/install-deps.sh on a machine that has every package (CI installs them first): it must not
# call apt-get at all. A name that only another package provides is never "installed" and would
# make every run update and install.
set -euo pipefail
source_dir=$1
fake=$(mktemp -d)
trap 'rm -rf "$fake"' EXIT
for tool in apt-get sudo; do
  printf '#!/bin/sh\necho "%s $*" >> "%s/calls"\nexit 1\n' "$tool" "$fake" > "$fake/$tool"
  chmod +x "$fake/$tool"
done
failed=0
for run in 1 2; do
  PATH="$fake:$PATH" bash "$source_dir/tools/install-deps.sh" || failed=1
done
if [ -e "$fake/calls" ] || [ "$failed" -ne 0 ]; then
  echo "install-deps.sh called apt-get on a machine that has its packages:" >&2
  cat "$fake/calls" >&2
  exit 1
fi
echo "install-deps.sh ran no apt-get"
