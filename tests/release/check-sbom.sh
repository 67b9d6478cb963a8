#!/usr/bin/env bash
# check-sbom.sh <work folder of make-releases.sh> <folder to keep the schemas in>
# The bill of materials of each release (signed, unsigned, and the older
# version unless QOR_RELEASES=once made none) checked by check-sbom.py against the published CycloneDX 1.5 schema and
# against the release itself; releases of different versions, and the signed
# and the unsigned release of one commit, have different serial numbers. The
# schemas come from the npm package pinned in sbom-schema/package-lock.json,
# fetched once into the given folder.
set -euo pipefail

work=$(cd "$1" && pwd)
source "$work/releases.env"
schemas=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../scripts/lib/common.sh"

schema_folder="$schemas/node_modules/@cyclonedx/cyclonedx-library/res/schema"
if ! cmp -s "$here/sbom-schema/package-lock.json" "$schemas/package-lock.json" || [ ! -d "$schema_folder" ]; then
  # Node's own packages bring npm on machines that have them; Debian's otherwise.
  command -v npm >/dev/null || qor_install_packages npm
  rm -rf "$schemas"
  mkdir -p "$schemas"
  cp "$here/sbom-schema/package.json" "$here/sbom-schema/package-lock.json" "$schemas/"
  (cd "$schemas" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
fi

failures=0
# check <work tree> <commit released> <release> <signed>
check() {
  local tree=$1 commit=$2 dist=$3 signed=$4
  source "$tree/build/mingw-x86/release.env"
  /usr/bin/python3 "$here/check-sbom.py" "$schema_folder" "$dist" "$QOR_VERSION" \
    "$(git -C "$tree" log -1 --format=%ct "$commit")" "$signed" || failures=$((failures + 1))
}
check "$QOR_RELEASE_TREE" "$QOR_RELEASE_COMMIT" "$work/dist" yes
check "$QOR_RELEASE_TREE" "$QOR_RELEASE_COMMIT" "$work/unsigned-dist" no
[ -z "$QOR_RELEASE_OLDER" ] || check "$QOR_RELEASE_OLDER" HEAD "$work/older-dist" yes

serial() {
  /usr/bin/python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["serialNumber"])' "$1"/*.cdx.json
}
if [ -n "$QOR_RELEASE_OLDER" ] && [ "$(serial "$work/dist")" = "$(serial "$work/older-dist")" ]; then
  echo "FAIL: two versions' bills of materials have one serial number"
  failures=$((failures + 1))
fi
if [ "$(serial "$work/dist")" = "$(serial "$work/unsigned-dist")" ]; then
  echo "FAIL: the signed and the unsigned release's bills of materials have one serial number"
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] || exit 1
if [ -n "$QOR_RELEASE_OLDER" ]; then
  echo "the bills of materials of the signed, the unsigned and the older release are valid and match them"
else
  echo "the bills of materials of the signed and the unsigned release are valid and match them" \
    "(QOR_RELEASES=once made no older release)"
fi
