#!/usr/bin/env bash
# check-reproducible.sh <work folder of make-releases.sh>
# The two clones of one commit, built at different times, in different
# folders, time zones and umasks, made the same dist/ byte for byte; and
# dist/ holds the archive, the package, the bill of materials, the symbols
# and their sums, which check.
set -euo pipefail

work=$(cd "$1" && pwd)
first="$work/a/dist"
second="$work/elsewhere/deeper/b/dist"
source "$work/a/build/mingw-x86/release.env"
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

released=("$QOR_PACKAGE_FILE_NAME.zip" "$QOR_PACKAGE_FILE_NAME.msi" "$QOR_SBOM_FILE_NAME" "$QOR_SYMBOLS_FILE_NAME")
expected=$(printf '%s\n' SHA256SUMS "${released[@]}" | LC_ALL=C sort)
for dist in "$first" "$second"; do
  listed=$(ls -A "$dist" | LC_ALL=C sort)
  [ "$listed" = "$expected" ] || fail "$dist holds:"$'\n'"$listed"$'\n'"expected:"$'\n'"$expected"
done

summed=$(sed -n 's/^[0-9a-f]\{64\}  //p' "$first/SHA256SUMS")
[ "$summed" = "$(printf '%s\n' "${released[@]}")" ] &&
  [ "$(wc -l <"$first/SHA256SUMS")" -eq ${#released[@]} ] ||
  fail "dist/SHA256SUMS does not list exactly the archive, the package, the bill of materials and the symbols:"$'\n'"$(cat "$first/SHA256SUMS")"
(cd "$first" && sha256sum --quiet -c SHA256SUMS) || fail "the sums in dist/SHA256SUMS do not match"

# On a difference, name the first differing bytes, and for the archive the
# members that differ (for the bill of materials, the lines), so that the
# cause can be found.
for name in "${released[@]}" SHA256SUMS; do
  if ! cmp -s "$first/$name" "$second/$name"; then
    fail "$name differs between the two clones: $(cmp "$first/$name" "$second/$name" 2>&1 | head -n 1)"
    if [ "$name" = "$QOR_PACKAGE_FILE_NAME.zip" ] || [ "$name" = "$QOR_SYMBOLS_FILE_NAME" ]; then
      diff <(unzip -Zl "$first/$name" | sed 1,2d) <(unzip -Zl "$second/$name" | sed 1,2d) || true
    elif [ "$name" = "$QOR_SBOM_FILE_NAME" ]; then
      diff "$first/$name" "$second/$name" | head -n 20 || true
    fi
  fi
done

[ "$failures" -eq 0 ] || exit 1
echo "two clones of one commit made the same dist/: $(tr '\n' ' ' <"$first/SHA256SUMS")"
