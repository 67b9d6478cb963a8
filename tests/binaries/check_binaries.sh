#!/usr/bin/env bash
# check_binaries.sh <x86 bin folder> <x64 bin folder>
#
# What an administrator's host needs of each program: only DLLs that every
# Windows has, a console program of the right machine, the manifest that asks
# for elevation (for qorlog, which only reads, that asks for none) and a
# version resource; what a security review of the image asks (hardening.sh);
# and no way to fail a call on purpose, no processor answered on a test's
# say, nor the test builds' strict guard check in the shipped programs.
set -uo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/hardening.sh"

x86_dir=$1
x64_dir=$2
programs=(qorgroups qorprobe qormodule qorcheck qorlog)
allowed_dlls="kernel32.dll advapi32.dll msvcrt.dll user32.dll"
failures=0

for tool in i686-w64-mingw32-objdump i686-w64-mingw32-objcopy x86_64-w64-mingw32-objdump x86_64-w64-mingw32-objcopy strings; do
  if ! command -v "$tool" >/dev/null; then
    echo "FAIL: $tool is not installed (binutils-mingw-w64, binutils)"
    exit 1
  fi
done
for tool in llvm-readobj-19 llvm-pdbutil-19; do
  if ! command -v "$tool" >/dev/null; then
    echo "FAIL: $tool is not installed (llvm-19)"
    exit 1
  fi
done

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

objdump_for() {
  case $1 in
    x86) echo i686-w64-mingw32-objdump ;;
    x64) echo x86_64-w64-mingw32-objdump ;;
  esac
}

# The execution level a program's manifest asks for: the commands and
# qorcheck run elevated; qorlog only reads the log and runs as its caller.
execution_level_for() {
  case $1 in
    qorlog) echo asInvoker ;;
    *) echo requireAdministrator ;;
  esac
}

objcopy_for() {
  case $1 in
    x86) echo i686-w64-mingw32-objcopy ;;
    x64) echo x86_64-w64-mingw32-objcopy ;;
  esac
}

# What the tools print of a program (its headers, its disassembly) is kept in
# files of a scratch folder and read from there: given to each check as a
# here-string, a megabyte of disassembly was written out anew every time, a
# third of the test's time.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

check_program() {
  local arch=$1 exe=$2 format=$3
  local objdump objcopy work headers
  objdump=$(objdump_for "$arch")
  objcopy=$(objcopy_for "$arch")

  if [ ! -f "$exe" ]; then
    fail "$exe is missing: build the $arch preset first"
    return
  fi
  echo "checking $exe"
  work="$scratch/$arch-$(basename "$exe" .exe)"
  mkdir -p "$work"

  if ! "$objdump" -f "$exe" | grep -q "file format $format\$"; then
    fail "$exe is not $format: $("$objdump" -f "$exe" | grep 'file format')"
  fi

  headers="$work/headers"
  "$objdump" -p "$exe" >"$headers"
  if ! grep -Eq '^Subsystem[[:space:]]+0*3[[:space:]]+\(Windows CUI\)' "$headers"; then
    fail "$exe is not a console program: $(grep '^Subsystem' "$headers")"
  fi

  local dll
  while read -r dll; do
    [ -n "$dll" ] || continue
    if ! grep -qw -- "${dll,,}" <<<"$allowed_dlls"; then
      fail "$exe imports $dll"
    fi
  done < <(sed -n 's/^[[:space:]]*DLL Name: //p' "$headers")

  check_hardening "$arch" "$exe" "$work"

  local resources="$work/resources"
  if ! "$objcopy" -O binary --only-section=.rsrc "$exe" "$resources" || [ ! -s "$resources" ]; then
    fail "$exe has no resources"
    return
  fi
  local manifest level
  manifest=$(strings -a "$resources")
  level=$(execution_level_for "$(basename "$exe" .exe)")
  grep -q "requestedExecutionLevel level=\"$level\"" <<<"$manifest" ||
    fail "$exe: the manifest does not ask for $level"
  grep -q 'uiAccess="false"' <<<"$manifest" || fail "$exe: the manifest does not set uiAccess=\"false\""

  # Version strings are UTF-16 in the resource section.
  local version_strings
  version_strings=$(strings -a -el "$resources")
  local name
  for name in FileVersion ProductName; do
    grep -qx "$name" <<<"$version_strings" || fail "$exe: no $name in its version resource"
  done
}

# The fault variants (tests/faults) read their plan from this variable; a
# program that holds its name could fail a call on purpose.
fault_marker=QORTEST_FAULT_PLAN

holds_fault_marker() { grep -qaF "$fault_marker" "$1"; }

# The strict guard check of the test builds (tests/guard) prints this when it
# stops a call; the shipped programs carry the check the loader replaces.
strict_guard_marker="is not a valid call target of this program"

holds_strict_guard_check() { grep -qaF "$strict_guard_marker" "$1"; }

for program in "${programs[@]}"; do
  check_program x86 "$x86_dir/$program.exe" pei-i386
  check_program x64 "$x64_dir/$program.exe" pei-x86-64
  for exe in "$x86_dir/$program.exe" "$x64_dir/$program.exe"; do
    if [ -f "$exe" ] && holds_fault_marker "$exe"; then
      fail "$exe holds the fault injection ($fault_marker)"
    fi
  done
  if [ -f "$x86_dir/$program.exe" ] && holds_strict_guard_check "$x86_dir/$program.exe"; then
    fail "$x86_dir/$program.exe holds the test builds' strict guard check"
  fi
  # The same search finds the strict check where it must be, so its absence
  # above means something.
  if [ -f "$x64_dir/$program.exe" ] && ! holds_strict_guard_check "$x64_dir/$program.exe"; then
    fail "$x64_dir/$program.exe, a test build, does not hold the strict guard check"
  fi
done
x86_programs=() x64_programs=()
for program in "${programs[@]}"; do
  x86_programs+=("$x86_dir/$program.exe")
  x64_programs+=("$x64_dir/$program.exe")
done
check_fortified_build "the 32-bit build" "${x86_programs[@]}"
check_fortified_build "the 64-bit build" "${x64_programs[@]}"
# The same search finds the marker where it is, so its absence above means
# something. The commands have fault variants; qorcheck and qorlog, which
# write nothing and start nothing, have none.
for program in qorgroups qorprobe qormodule; do
  variant="$x64_dir/$program-faults.exe"
  if [ ! -f "$variant" ]; then
    fail "$variant is missing: build the x64 preset first"
  elif ! holds_fault_marker "$variant"; then
    fail "$variant does not hold $fault_marker: the check above could not see the injection"
  fi
done

# qorcheck's processor variant (tests/qorcheck) reads from this variable the
# processor it makes GetNativeSystemInfo answer; the shipped qorcheck holds
# no such hook, and the search is shown able to see it in the variant.
processor_marker=QORTEST_NATIVE_PROCESSOR
for exe in "$x86_dir/qorcheck.exe" "$x64_dir/qorcheck.exe"; do
  if [ -f "$exe" ] && grep -qaF "$processor_marker" "$exe"; then
    fail "$exe holds the processor hook ($processor_marker)"
  fi
done
variant="$x64_dir/qorcheck_processor.exe"
if [ ! -f "$variant" ]; then
  fail "$variant is missing: build the x64 preset first"
elif ! grep -qaF "$processor_marker" "$variant"; then
  fail "$variant does not hold $processor_marker: the check above could not see the hook"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all programs pass"
