#!/usr/bin/env bash
# check-shipped.sh <shipped bin folder> <tested bin folder>
#
# The programs the 32-bit suite starts are byte for byte the ones the release
# build (preset mingw-x86) made.
set -uo pipefail
shipped=$1
tested=$2
failures=0
for program in qorgroups qorprobe qormodule qorcheck qorlog; do
  if cmp "$shipped/$program.exe" "$tested/$program.exe"; then
    echo "same bytes: $tested/$program.exe"
  else
    echo "FAIL: $tested/$program.exe is not the shipped $shipped/$program.exe (build both presets from the same sources)"
    failures=$((failures + 1))
  fi
done
exit $((failures > 0))
