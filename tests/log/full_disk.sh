#!/usr/bin/env bash
# full_disk.sh <full_disk_tests.exe> <mount folder> <test runner...>
#
# <test runner...> starts a Windows program as the build's tests are started:
# wine64's loader (under setarch, cmake/mingw-x64.cmake), or
# tests/x86/run-on-route for the 32-bit build.
#
# Mounts a small file system (tmpfs, 4 MiB) of its own on <mount folder>, runs
# the full-disk tests on it under Wine (through Z:, the machine's root) and
# unmounts it on every way out. Where mounting is not allowed it skips (exit 77).
set -uo pipefail
program=$1
mount_folder=$2
shift 2
runner=("$@")

unmount() {
  if mountpoint -q "$mount_folder"; then
    # Wine may take a moment to let go of the files of a process just ended.
    for _ in 1 2 3 4 5; do umount "$mount_folder" 2>/dev/null && break; sleep 1; done
    mountpoint -q "$mount_folder" && umount -l "$mount_folder"
  fi
  rmdir "$mount_folder" 2>/dev/null
  return 0
}

# One left by a run that was killed before it could clean up.
unmount
mkdir -p "$mount_folder"
if ! error=$(mount -t tmpfs -o size=4m,mode=0755 qortest-full-disk "$mount_folder" 2>&1); then
  rmdir "$mount_folder" 2>/dev/null
  echo "SKIPPED: cannot mount a small file system here ($error); the full-disk tests need root and mount rights"
  exit 77
fi
trap unmount EXIT
trap 'exit 1' INT TERM HUP

windows_folder="Z:${mount_folder//\//\\}"
QORTEST_FULL_DISK="$windows_folder" "${runner[@]}" "$program"
