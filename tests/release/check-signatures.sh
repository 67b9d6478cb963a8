#!/usr/bin/env bash
# check-signatures.sh <work folder of make-releases.sh>
# In the signed release every program and the package carry a signature that
# verifies against the throwaway certificate, with the product's description
# and the commit's time; one changed byte breaks it; without the signature
# each program is the one built. The unsigned release carries none and says
# so in one line. Half a key stops the release.
set -euo pipefail

work=$(cd "$1" && pwd)
source "$work/releases.env"
tree=$QOR_RELEASE_TREE
certificate="$work/key/cert.pem"
source "$tree/build/mingw-x86/release.env"
programs=(qorcheck.exe qorgroups.exe qorlog.exe qormodule.exe qorprobe.exe)
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/signed" "$scratch/unsigned"
(cd "$scratch/signed" && unzip -q "$work/dist/$QOR_PACKAGE_FILE_NAME.zip")
(cd "$scratch/unsigned" && unzip -q "$work/unsigned-dist/$QOR_PACKAGE_FILE_NAME.zip")

commit_time=$(git -C "$tree" log -1 --format=%ct "$QOR_RELEASE_COMMIT")
signing_time="Signing time: $(LC_ALL=C TZ=UTC date -d "@$commit_time" '+%b %e %H:%M:%S %Y GMT')"

# flip_byte <file> <offset>: turns one byte into its complement.
flip_byte() {
  local byte
  byte=$(od -An -t u1 -j "$2" -N 1 "$1" | tr -d ' ')
  printf "\\$(printf '%03o' $((255 - byte)))" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}

# Where a changed byte surely lies in what the signature covers: well inside
# a program's code, or inside the package's cabinet.
code_offset() {
  local offset
  offset=$(i686-w64-mingw32-objdump -h "$1" | awk '$2 == ".text" { print $6 }')
  echo $((16#$offset + 4096))
}
cabinet_offset() {
  local offset
  offset=$(grep -obUa MSCF "$1" | head -n 1 | cut -d: -f1)
  echo $((offset + 1024))
}

check_signed() {
  local file=$1 tamper_offset=$2 name
  name=$(basename "$file")
  local report
  if ! report=$(osslsigncode verify -CAfile "$certificate" -in "$file" 2>&1); then
    fail "the signature of $name does not verify:"$'\n'"$report"
    return
  fi
  grep -qF "Text description: $QOR_PRODUCT_NAME" <<<"$report" ||
    fail "$name: the signature does not carry the description \"$QOR_PRODUCT_NAME\""
  grep -qF "$signing_time" <<<"$report" ||
    fail "$name: the signature does not carry the commit's time ($signing_time): $(grep 'Signing time' <<<"$report")"

  cp "$file" "$scratch/tampered"
  flip_byte "$scratch/tampered" "$tamper_offset"
  if osslsigncode verify -CAfile "$certificate" -in "$scratch/tampered" >/dev/null 2>&1; then
    fail "$name still verifies with its byte $tamper_offset changed"
  fi
}

for program in "${programs[@]}"; do
  check_signed "$scratch/signed/$program" "$(code_offset "$scratch/signed/$program")"
  rm -f "$scratch/bare.exe"
  osslsigncode remove-signature -in "$scratch/signed/$program" -out "$scratch/bare.exe" >/dev/null 2>&1 || true
  cmp -s "$scratch/bare.exe" "$tree/build/mingw-x86/bin/$program" ||
    fail "$program without its signature is not the program as built"
done
check_signed "$work/dist/$QOR_PACKAGE_FILE_NAME.msi" "$(cabinet_offset "$work/dist/$QOR_PACKAGE_FILE_NAME.msi")"

for file in "${programs[@]/#/$scratch/unsigned/}" "$work/unsigned-dist/$QOR_PACKAGE_FILE_NAME.msi"; do
  if osslsigncode extract-signature -in "$file" -out "$scratch/signature" >/dev/null 2>&1; then
    fail "$(basename "$file") of the unsigned release carries a signature"
  fi
  rm -f "$scratch/signature"
done
# The warning about a work tree that differs from its commit comes exactly
# when it does: the work tree's may, the clean clone's never.
if [ -n "$(git -C "$tree" status --porcelain)" ]; then
  grep -q '^Warning: the work tree has changes' "$work/unsigned.out" ||
    fail "the work tree differs from its commit, and the release did not warn"
else
  ! grep -q '^Warning' "$work/unsigned.out" || fail "a work tree as committed was taken for a changed one"
fi
if [ -n "$QOR_RELEASE_SECOND" ]; then
  ! grep -q '^Warning' "$work/second.out" || fail "a clean clone was taken for a changed work tree"
fi
# The closing line names the folder written, which may say "unsigned" too.
said=$(grep -v '^Release .* in .*/:$' "$work/unsigned.out" | grep -c 'unsigned' || true)
[ "$said" -eq 1 ] && grep -qx 'The release is unsigned: set QOR_SIGN_PKCS12 and QOR_SIGN_PASSWORD to sign it.' "$work/unsigned.out" ||
  fail "the unsigned run did not say so in one line:"$'\n'"$(cat "$work/unsigned.out")"

# Half a key must stop the release before it touches dist/, or it would
# quietly make an unsigned release of what was meant to be signed.
# Each case: QOR_SIGN_PKCS12|QOR_SIGN_PASSWORD|the refusal (an empty field
# leaves that variable unset). The values go to env as whole words: the
# work folder's path may hold a space.
refusals=(
  "$work/key/key.p12||set both QOR_SIGN_PKCS12 and QOR_SIGN_PASSWORD to sign, or neither"
  "|x|set both QOR_SIGN_PKCS12 and QOR_SIGN_PASSWORD to sign, or neither"
  "$work/key/missing.p12|x|QOR_SIGN_PKCS12 names no file: $work/key/missing.p12"
)
for refusal in "${refusals[@]}"; do
  IFS='|' read -r pkcs12 password message <<<"$refusal"
  settings=()
  [ -z "$pkcs12" ] || settings+=("QOR_SIGN_PKCS12=$pkcs12")
  [ -z "$password" ] || settings+=("QOR_SIGN_PASSWORD=$password")
  expected="release: $message"
  status=0
  output=$(cd "$tree" && env -u QOR_SIGN_PKCS12 -u QOR_SIGN_PASSWORD "${settings[@]}" scripts/release --dist "$work/dist" 2>&1) ||
    status=$?
  if [ "$status" -eq 0 ] || [ "$output" != "$expected" ]; then
    fail "with ${settings[*]} alone the release ended with $status and said:"$'\n'"$output"$'\n'"expected: $expected"
  fi
done
(cd "$work/dist" && sha256sum --quiet -c SHA256SUMS) || fail "a refused release changed dist/"

[ "$failures" -eq 0 ] || exit 1
echo "signatures of ${programs[*]} and $QOR_PACKAGE_FILE_NAME.msi verify and break on a changed byte"
