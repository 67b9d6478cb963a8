# Shared by the project's scripts: packages, builds and the throwaway Wine prefix.
# Source it from a script that has set -euo pipefail; it changes to the
# project's top folder.

QOR_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$QOR_ROOT"

# clang and lld compile and link every program; the posix mingw-w64 GCC
# packages give them the C++ runtime, libssp and winpthreads (cmake/
# mingw-common.cmake). llvm gives the tools that read the images' load
# configuration and the PDBs in the binaries test.
QOR_PACKAGES=(cmake ninja-build binutils g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix clang-19 lld-19 llvm-19
  wine wine64 googletest locales tzdata)
# What scripts/release needs beyond the build tools, and its tests with it.
# A script that needs both lists installs them in one call: on a fresh machine
# each call runs apt-get update and the packages' triggers again.
QOR_RELEASE_PACKAGES=(git zip unzip wixl msitools osslsigncode faketime openssl python3 python3-jsonschema)

# qor_install_packages [package...]: installs whatever of the given packages
# (by default the build and test tools) is missing.
qor_install_packages() {
  local missing=()
  local package statuses
  [ $# -gt 0 ] || set -- "${QOR_PACKAGES[@]}"
  # One question to dpkg for them all (each start reads its whole database),
  # a line "PACKAGE STATUS" for each package known; one unknown makes it
  # end with 1, the others still answered.
  statuses=$'\n'$(dpkg-query -W -f='${Package} ${Status}\n' "$@" 2>/dev/null)$'\n' || true
  for package in "$@"; do
    [[ $statuses == *$'\n'"$package install ok installed"$'\n'* ]] || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  # Another install on the machine holds dpkg's lock for a while: wait for it.
  $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
}

# qor_configure PRESET [FOLDER] [CMAKE OPTIONS...]: configures a preset's
# build, in build/PRESET or the folder given. The builds are made by ninja; a
# folder that make's generator made (clones of before) is made anew, where
# CMake would refuse it. A folder configured since the presets last changed
# is left as it is when no options are given: its build runs CMake again
# itself when a file that CMake read has changed (seconds saved at every
# script's start).
qor_configure() {
  local preset=$1 folder=build/$1
  shift
  if [ $# -gt 0 ] && [[ $1 != -* ]]; then
    folder=$1
    shift
  fi
  if [ -f "$folder/CMakeCache.txt" ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' "$folder/CMakeCache.txt"; then
    echo "Making $folder anew: another generator made it"
    rm -rf "$folder"
  fi
  if [ $# -eq 0 ] && [ -f "$folder/build.ninja" ] && [ "$folder/CMakeCache.txt" -nt CMakePresets.json ]; then
    return 0
  fi
  cmake --preset "$preset" -B "$folder" "$@" >/dev/null
}

# Configures and builds one preset (mingw-x64, mingw-x86 or mingw-x86-tests).
qor_build() {
  qor_configure "$1"
  cmake --build --preset "$1"
}

# A throwaway Wine prefix under build/, made once (qor_make_prefix) and reused, with a
# persistent wineserver so each program starts in tens of milliseconds.
export WINEPREFIX="$QOR_ROOT/build/wineprefix"
# Wine's messages hidden, but for one: a lost start, Wine's own message when
# a process does not start because its loader's heap lies on the shared user
# data (README.md, "Building"). It is an error of Wine's channel "virtual";
# a healthy run prints nothing of it. Wine writes it to the Unix standard
# error that every process of a test inherits from the test program, so it
# reaches CTest's output of the test, never the standard error a test reads
# from the programs it starts (a pipe of its own). The test presets set the
# same.
export WINEDEBUG=-all,err+virtual
QOR_LOST_START='wine: failed to map the shared user data'
export WINEDLLOVERRIDES="mscoree,mshtml="
QOR_WINE=/usr/lib/wine/wine64

# qor_wine <program> [arguments...], or "${QOR_WINE_RUN[@]}" where a command
# must follow env: the program under Wine, started as the tests start theirs,
# without address randomization, which every process it starts keeps. With
# it, Debian's Wine 8 (no preloader) now and then fails to start a process:
# README.md, "Building", says how and how often.
QOR_WINE_RUN=(setarch "$(uname -m)" --addr-no-randomize "$QOR_WINE")
qor_wine() {
  "${QOR_WINE_RUN[@]}" "$@"
}

qor_stop_wine() {
  wineserver -k >/dev/null 2>&1 || true
}

# qor_make_prefix: makes the prefix in WINEPREFIX when it is missing, as a
# copy of one prefix booted once for the clone (build/wineprefix-booted).
# A boot starts a score of Windows processes, seconds of both processor
# cores; a copy takes a fraction of a second. A prefix names no folder of
# its own (its drives are relative links), so its copy works anywhere.
QOR_BOOTED_PREFIX="$QOR_ROOT/build/wineprefix-booted"
qor_make_prefix() {
  [ ! -f "$WINEPREFIX/system.reg" ] || return 0
  qor_boot_prefix
  rm -rf "$WINEPREFIX"
  mkdir -p "$(dirname "$WINEPREFIX")"
  cp -a "$QOR_BOOTED_PREFIX" "$WINEPREFIX"
  rm -f "$WINEPREFIX/booted"
}

# qor_boot_prefix: boots build/wineprefix-booted unless it has been booted.
qor_boot_prefix() {
  mkdir -p "$QOR_ROOT/build"
  (
    # Lanes making their prefixes at once: one boots, the others wait.
    flock 9
    if [ ! -f "$QOR_BOOTED_PREFIX/booted" ]; then
      echo "Booting a Wine prefix in $QOR_BOOTED_PREFIX (once)"
      rm -rf "$QOR_BOOTED_PREFIX"
      export WINEPREFIX=$QOR_BOOTED_PREFIX
      qor_wine wineboot -i >/dev/null 2>&1
      # The registry is complete on disk once the boot's server has gone.
      wineserver -w
      touch "$QOR_BOOTED_PREFIX/booted"
    fi
  ) 9>"$QOR_ROOT/build/wineprefix-booted.lock"
}

qor_start_wine() {
  qor_make_prefix
  # Sent away from our output: a wineserver holding our pipe would keep
  # whoever reads it waiting.
  wineserver -p >/dev/null 2>&1 </dev/null &
  trap qor_stop_wine EXIT
  # The prefix's services start with the first program and live as long as
  # the server: started by a test, they would hold ctest's pipe open and keep
  # it waiting after the test ended.
  qor_wine wineboot >/dev/null 2>&1 </dev/null
}
