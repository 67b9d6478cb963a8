#!/usr/bin/env bash
# check-sbom.sh <work folder of make-releases.sh> <folder to keep the schemas in>
# The bill of materials of each release (signed, unsigned, older version)
# checked by check-sbom.py against the published CycloneDX 1.5 schema and
# against the release itself; releases of different versions, and the signed
# and the unsigned release of one commit, have different serial numbers. The
# schemas come from the npm package pinned in sbom-schema/package-lock.json,
# fetched once into the given folder.
set -euo pipefail

work=$(cd "$1" && pwd)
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
check() {
  local clone=$1 dist=$2 signed=$3
  source "$clone/build/mingw-x86/release.env"
  /usr/bin/python3 "$here/check-sbom.py" "$schema_folder" "$dist" "$QOR_VERSION" \
    "$(git -C "$clone" log -1 --format=%ct)" "$signed" || failures=$((failures + 1))
}
check "$work/a" "$work/a/dist" yes
check "$work/a" "$work/unsigned-dist" no
check "$work/older" "$work/older/dist" yes

serial() {
  /usr/bin/python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["serialNumber"])' "$1"/*.cdx.json
}
if [ "$(serial "$work/a/dist")" = "$(serial "$work/older/dist")" ]; then
  echo "FAIL: two versions' bills of materials have one serial number"
  failures=$((failures + 1))
fi
if [ "$(serial "$work/a/dist")" = "$(serial "$work/unsigned-dist")" ]; then
  echo "FAIL: the signed and the unsigned release's bills of materials have one serial number"
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] || exit 1
echo "the bills of materials of the signed, the unsigned and the older release are valid and match them"
