#!/usr/bin/env bash
# check-symbols.sh <work folder of make-releases.sh>
# Beside each release archive, signed and unsigned, lies its symbols archive:
# exactly one PDB per program, each the one its program's CodeView record
# names (by file name alone) and matches (GUID and age), and none naming a
# folder of the machine that built it.
set -euo pipefail

work=$(cd "$1" && pwd)
source "$work/releases.env"
source "$QOR_RELEASE_TREE/build/mingw-x86/release.env"
programs=(qorcheck qorgroups qorlog qormodule qorprobe)
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

for tool in llvm-readobj-19 llvm-pdbutil-19; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (llvm-19)"; exit 1; }
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# codeview_of <program>: "GUID age file" from its CodeView record.
codeview_of() {
  llvm-readobj-19 --coff-debug-directory "$1" |
    awk '/PDBGUID:/ {guid = $2} /PDBAge:/ {age = $2} /PDBFileName:/ {name = $2} END {print guid, age, name}'
}

# pdb_identity <pdb>: "GUID age" from its information stream.
pdb_identity() {
  llvm-pdbutil-19 dump --summary "$1" |
    awk '/^ *GUID:/ {guid = $2} /^ *Age:/ {age = $2} END {print guid, age}'
}

for dist in "$work/dist" "$work/unsigned-dist"; do
  release="$scratch/$(basename "$dist")"
  mkdir -p "$release/programs" "$release/symbols"
  (cd "$release/programs" && unzip -q "$dist/$QOR_PACKAGE_FILE_NAME.zip")
  if [ ! -f "$dist/$QOR_SYMBOLS_FILE_NAME" ]; then
    fail "$dist has no $QOR_SYMBOLS_FILE_NAME"
    continue
  fi
  (cd "$release/symbols" && unzip -q "$dist/$QOR_SYMBOLS_FILE_NAME")
  listed=$(ls -A "$release/symbols" | LC_ALL=C sort)
  expected=$(printf '%s.pdb\n' "${programs[@]}")
  [ "$listed" = "$expected" ] || fail "$dist/$QOR_SYMBOLS_FILE_NAME holds:"$'\n'"$listed"$'\n'"expected:"$'\n'"$expected"

  for program in "${programs[@]}"; do
    pdb="$release/symbols/$program.pdb"
    [ -f "$pdb" ] || continue
    read -r guid age name < <(codeview_of "$release/programs/$program.exe")
    [ "$name" = "$program.pdb" ] || fail "$dist: $program.exe names its PDB \"$name\", not \"$program.pdb\""
    read -r pdb_guid pdb_age < <(pdb_identity "$pdb")
    if [ -z "$guid" ] || [ "$guid" != "$pdb_guid" ] || [ "$age" != "$pdb_age" ]; then
      fail "$dist: $program.exe asks for PDB $guid age $age; $program.pdb is $pdb_guid age $pdb_age"
    fi
    if grep -qaF "$QOR_RELEASE_TREE" "$pdb"; then
      fail "$dist: $program.pdb names the folder it was built in ($QOR_RELEASE_TREE)"
    fi
  done
done

[ "$failures" -eq 0 ] || exit 1
echo "each release's symbols archive holds the PDB of each of its programs, matching"
