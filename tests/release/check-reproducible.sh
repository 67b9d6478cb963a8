#!/usr/bin/env bash
# check-reproducible.sh <work folder of make-releases.sh>
# The work tree's build and a clean clone of its commit, built at another
# time, in another folder, time zone and umask, made the same release byte
# for byte; and each release holds the archive, the package, the bill of
# materials, the symbols and their sums, which check. Skipped (77) when
# make-releases.sh made no clean clone (QOR_RELEASES=once).
set -euo pipefail

work=$(cd "$1" && pwd)
source "$work/releases.env"
if [ -z "$QOR_RELEASE_SECOND" ]; then
  echo "QOR_RELEASES=once: no clean clone was built to compare with; run the release tests without it"
  exit 77
fi
first="$work/dist"
second="$QOR_RELEASE_SECOND/dist"
source "$QOR_RELEASE_TREE/build/mingw-x86/release.env"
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
    fail "$name differs between the work tree's build and the clean clone: $(cmp "$first/$name" "$second/$name" 2>&1 | head -n 1)"
    if [ "$name" = "$QOR_PACKAGE_FILE_NAME.zip" ] || [ "$name" = "$QOR_SYMBOLS_FILE_NAME" ]; then
      diff <(unzip -Zl "$first/$name" | sed 1,2d) <(unzip -Zl "$second/$name" | sed 1,2d) || true
    elif [ "$name" = "$QOR_SBOM_FILE_NAME" ]; then
      diff "$first/$name" "$second/$name" | head -n 20 || true
    fi
  fi
done

# A work tree that differs from its commit was built with its changes, the
# clone without them: then the difference may be those changes alone.
if [ "$failures" -ne 0 ] && [ -n "$(git -C "$QOR_RELEASE_TREE" status --porcelain)" ]; then
  echo "NOTE: the work tree has changes that commit $(git -C "$QOR_RELEASE_TREE" rev-parse --short=12 HEAD) does not" \
    "(git status); its build holds them and the clean clone does not, which may be all that differs: commit and run again"
fi
[ "$failures" -eq 0 ] || exit 1
echo "the work tree's build and a clean clone of one commit made the same dist/: $(tr '\n' ' ' <"$first/SHA256SUMS")"
