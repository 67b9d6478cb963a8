#!/usr/bin/env bash
# make-releases.sh <work folder> <work tree>
#
# Makes the releases that the other release tests examine, with
# scripts/release. The work tree's own 32-bit build (build/mingw-x86, built
# first where it is not up to date) is packaged as it stands:
#   <work>/key/                throwaway signing certificate, key and password
#   <work>/dist/               its release, signed
#   <work>/unsigned-dist/      its release without a key, and
#   <work>/unsigned.out        what that run printed
# Unless QOR_RELEASES=once, one clean build more, which the everyday runs
# leave out:
#   <work>/elsewhere/deeper/b/ clean clone of the work tree's HEAD, built two
#                              days later by its clock, in a far time zone
#                              and under umask 077; dist/ signed, and
#   <work>/second.out          what that run printed
#   <work>/older-dist/         the same clone set to version 0.0.1 afterwards
#                              and built again from there; signed
# <work>/releases.env tells the checks where each lies, and which commit the
# work tree had.
set -euo pipefail

work=$1
tree=$(cd "$2" && pwd)
mode=${QOR_RELEASES:-full}
case $mode in
  once | full) ;;
  *)
    echo "QOR_RELEASES is once or full (the default), not $mode" >&2
    exit 1
    ;;
esac

rm -rf "$work"
mkdir -p "$work/key"
work=$(cd "$work" && pwd)
commit=$(git -C "$tree" rev-parse HEAD)
commit_time=$(git -C "$tree" log -1 --format=%ct "$commit")

second=""
older=""
if [ "$mode" = full ]; then
  second="$work/elsewhere/deeper/b"
  older="$second"
fi
{
  printf 'QOR_RELEASE_TREE=%q\n' "$tree"
  printf 'QOR_RELEASE_COMMIT=%q\n' "$commit"
  printf 'QOR_RELEASE_SECOND=%q\n' "$second"
  printf 'QOR_RELEASE_OLDER=%q\n' "$older"
} >"$work/releases.env"

# The certificate is valid from a day before the commit, since the signatures
# carry the commit's time.
key="$work/key"
faketime "@$((commit_time - 86400))" openssl req -x509 -newkey rsa:2048 -nodes -days 3650 \
  -subj "/CN=qor throwaway test signer" -addext "extendedKeyUsage=codeSigning" \
  -keyout "$key/key.pem" -out "$key/cert.pem" 2>/dev/null
password="throwaway $$"
printf '%s' "$password" >"$key/password"
openssl pkcs12 -export -inkey "$key/key.pem" -in "$key/cert.pem" -out "$key/key.p12" -passout "pass:$password"

signed_release() {
  QOR_SIGN_PKCS12="$key/key.p12" QOR_SIGN_PASSWORD="$password" "$@"
}

# run_logged <output file> <command...>: the command's output kept, and shown
# when it fails.
run_logged() {
  local output=$1
  shift
  "$@" >"$output" 2>&1 || { cat "$output"; exit 1; }
}

(
  cd "$tree"
  run_logged "$work/unsigned.out" env -u QOR_SIGN_PKCS12 -u QOR_SIGN_PASSWORD scripts/release --dist "$work/unsigned-dist"
  signed_release scripts/release --dist "$work/dist"
)

[ "$mode" = full ] || exit 0

# The clean clone, built elsewhere and at another time: check-reproducible.sh
# holds its release to the one of the work tree's build.
mkdir -p "$(dirname "$second")"
git clone -q --no-checkout "$tree" "$second"
git -C "$second" checkout -q --detach "$commit"
# Its clock runs two days ahead for all but CMake, which writes no time into
# what it makes but stamps the precompiled header's source with a time it
# reads through faketime's file times, two days ahead: a source newer than
# its header would have ninja compile all that uses the header again in the
# build below.
ahead=(env FAKETIME_SKIP_CMDS=cmake faketime -f +2d)
(
  cd "$second"
  umask 077
  run_logged "$work/second.out" signed_release "${ahead[@]}" env TZ=Pacific/Kiritimati scripts/release
)

# An older version for the installer's upgrade test, from the same clone:
# only what the version reaches is built again. Its clock stays two days
# ahead, or ninja would take the build for newer than the changed version.
(
  cd "$second"
  umask 077
  "${ahead[@]}" sed -i 's/^project(qor VERSION [0-9.]*/project(qor VERSION 0.0.1/' CMakeLists.txt
  grep -q '^project(qor VERSION 0.0.1 ' CMakeLists.txt
  "${ahead[@]}" git -c user.name=test -c user.email=test@invalid commit -q -am "An older version for the upgrade test"
  signed_release "${ahead[@]}" env TZ=Pacific/Kiritimati scripts/release --dist "$work/older-dist"
)
