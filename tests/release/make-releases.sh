#!/usr/bin/env bash
# make-releases.sh <work folder> <repository>
#
# Makes the releases that the other release tests examine, each with
# scripts/release in a clean clone of the repository's HEAD:
#   <work>/key/                throwaway signing certificate, key and password
#   <work>/a/                  clone built now; dist/ signed
#   <work>/unsigned-dist/      the same clone's release without a key, and
#   <work>/unsigned.out        what that run printed
#   <work>/elsewhere/deeper/b/ clone built two days later by its clock, in a
#                              far time zone and under umask 077; dist/ signed
#   <work>/older/              clone set to version 0.0.1; dist/ signed
set -euo pipefail

work=$1
repository=$2

rm -rf "$work"
mkdir -p "$work/key"
commit=$(git -C "$repository" rev-parse HEAD)
commit_time=$(git -C "$repository" log -1 --format=%ct "$commit")

# The certificate is valid from a day before the commit, since the signatures
# carry the commit's time.
key="$work/key"
faketime "@$((commit_time - 86400))" openssl req -x509 -newkey rsa:2048 -nodes -days 3650 \
  -subj "/CN=qor throwaway test signer" -addext "extendedKeyUsage=codeSigning" \
  -keyout "$key/key.pem" -out "$key/cert.pem" 2>/dev/null
password="throwaway $$"
printf '%s' "$password" >"$key/password"
openssl pkcs12 -export -inkey "$key/key.pem" -in "$key/cert.pem" -out "$key/key.p12" -passout "pass:$password"

clone() {
  mkdir -p "$(dirname "$1")"
  git clone -q --no-checkout "$repository" "$1"
  git -C "$1" checkout -q --detach "$commit"
}

signed_release() {
  QOR_SIGN_PKCS12="$key/key.p12" QOR_SIGN_PASSWORD="$password" "$@" scripts/release
}

clone "$work/a"
(
  cd "$work/a"
  env -u QOR_SIGN_PKCS12 -u QOR_SIGN_PASSWORD scripts/release >"$work/unsigned.out" 2>&1 ||
    { cat "$work/unsigned.out"; exit 1; }
  mv dist "$work/unsigned-dist"
  signed_release env
)

clone "$work/elsewhere/deeper/b"
(
  cd "$work/elsewhere/deeper/b"
  umask 077
  signed_release faketime -f +2d env TZ=Pacific/Kiritimati
)

clone "$work/older"
(
  cd "$work/older"
  sed -i 's/^project(qor VERSION [0-9.]*/project(qor VERSION 0.0.1/' CMakeLists.txt
  grep -q '^project(qor VERSION 0.0.1 ' CMakeLists.txt
  git -c user.name=test -c user.email=test@invalid commit -q -am "An older version for the upgrade test"
  signed_release env
)
