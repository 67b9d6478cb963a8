# The checks a Windows security review makes of a program's image, sourced by
# check_binaries.sh (which gives fail()): address space layout randomisation
# with the relocations it needs, no-execute data, stack protection seeded at
# start, Control Flow Guard with its table of call targets and every indirect
# call of our own code going through the guard, shadow-stack
# compatibility, a CodeView record that names the program's PDB by file name
# and matches it, on 32-bit a declared absence of exception handlers with
# none installed by the code, and sections neither both writable and
# executable nor writable and shared between processes. The load
# configuration, the debug directory and the PDB are read with LLVM's tools.

# The folder of this file and of the awk programs the checks run.
HARDENING_FOLDER=$(dirname "${BASH_SOURCE[0]}")
readonly HARDENING_FOLDER

readonly IMAGE_FILE_RELOCS_STRIPPED=0x0001
readonly IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA=0x0020
readonly IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE=0x0040
readonly IMAGE_DLLCHARACTERISTICS_NX_COMPAT=0x0100
readonly IMAGE_DLLCHARACTERISTICS_NO_SEH=0x0400
readonly IMAGE_DLLCHARACTERISTICS_GUARD_CF=0x4000
readonly IMAGE_GUARD_CF_INSTRUMENTED=0x100
readonly IMAGE_GUARD_CF_FUNCTION_TABLE_PRESENT=0x400
readonly IMAGE_SCN_MEM_SHARED=0x10000000
readonly IMAGE_SCN_MEM_EXECUTE=0x20000000
readonly IMAGE_SCN_MEM_WRITE=0x80000000
# A program built with the stack protector has 20 to 45 guard checks; one
# built without it has none. Fewer than this means most functions lost it.
readonly MINIMUM_GUARD_CHECKS=10

# check_hardening <arch> <exe> <work folder>: the folder holds the program's
# `objdump -p` (headers); its disassembly is written there too, and where
# our code lies (check_guarded_calls). The checks below read them from their
# files.
check_hardening() {
  local arch=$1 exe=$2 work=$3
  local objdump headers="$work/headers" disassembly="$work/disassembly" load_config
  objdump=$(objdump_for "$arch")
  "$objdump" -d --no-show-raw-insn "$exe" >"$disassembly"
  load_config=$(llvm-readobj-19 --coff-load-config "$exe")

  check_layout_flags "$arch" "$exe" "$headers"
  check_sections "$exe" "$headers"
  check_stack_protection "$exe" "$headers" "$disassembly"
  check_control_flow_guard "$exe" "$headers" "$load_config"
  check_guarded_calls "$exe" "$headers" "$load_config" "$disassembly"
  check_debug_directory "$exe"
  if [ "$arch" = x86 ]; then
    check_no_exception_handlers "$exe" "$headers" "$disassembly"
  fi
}

# header_number <field> <file of objdump -p>: a header field's value, as
# 0x..., from the first line that gives it.
header_number() {
  sed -n "s/^$1[[:space:]]\{1,\}\(0x\)\{0,1\}\([0-9a-f]\{1,\}\).*/0x\2/;T;p;q" "$2"
}

check_layout_flags() {
  local arch=$1 exe=$2 headers=$3
  local dll_characteristics characteristics relocations
  dll_characteristics=$(header_number DllCharacteristics "$headers")
  characteristics=$(header_number Characteristics "$headers")
  relocations=$(sed -n 's/^Entry 5 [0-9a-f]\{1,\} \([0-9a-f]\{1,\}\) Base Relocation Directory.*/0x\1/p' "$headers")

  ((dll_characteristics & IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE)) ||
    fail "$exe: no DYNAMIC_BASE, Windows loads it at a fixed address"
  if [ -z "$relocations" ] || ((relocations == 0)) || ((characteristics & IMAGE_FILE_RELOCS_STRIPPED)); then
    fail "$exe: no relocation table, so it cannot be moved to a random address"
  fi
  ((dll_characteristics & IMAGE_DLLCHARACTERISTICS_NX_COMPAT)) ||
    fail "$exe: no NX_COMPAT, its data may run as code"
  if [ "$arch" = x64 ]; then
    ((dll_characteristics & IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA)) ||
      fail "$exe: no HIGH_ENTROPY_VA, its random addresses use only 32 bits"
  fi
}

# The section table as it stands in the file, one section a line: name,
# virtual address, virtual size, characteristics (numbers as 0x...).
# objdump's section flags leave out some of the characteristics (sharing
# among them); llvm-readobj gives them whole, in one process (reading the
# fields with dd and od took a few hundred processes a program, which on a
# busy machine was most of the test's time).
section_table() {
  llvm-readobj-19 --sections "$1" | awk '
    /^ *Name: / {name = $2}
    /^ *VirtualSize: / {size = $2}
    /^ *VirtualAddress: / {address = $2}
    /^ *Characteristics \[ \(0x[0-9A-Fa-f]+\)/ {
      flags = $3
      gsub(/[()]/, "", flags)
      print name, address, size, flags
    }'
}

check_sections() {
  local exe=$1 headers=$2
  local imports name address size flags
  imports=$(sed -n 's/^Entry 1 \([0-9a-f]\{1,\}\) [0-9a-f]\{1,\} Import Directory.*/0x\1/p' "$headers")
  while read -r name address size flags; do
    if ((flags & IMAGE_SCN_MEM_WRITE && flags & IMAGE_SCN_MEM_EXECUTE)); then
      fail "$exe: section $name is both writable and executable"
    fi
    if ((flags & IMAGE_SCN_MEM_WRITE && flags & IMAGE_SCN_MEM_SHARED)); then
      fail "$exe: section $name is writable and shared by every process that loads the program"
    fi
    if [ -n "$imports" ] && ((imports >= address && imports < address + size && flags & IMAGE_SCN_MEM_EXECUTE)); then
      fail "$exe: its import tables lie in the executable section $name"
    fi
  done < <(section_table "$exe")
}

# pdb_of <exe>: the PDB beside the program, of the same name.
pdb_of() { echo "${1%.exe}.pdb"; }

# public_address <exe> <file of objdump -p> <name>: the address in the
# program of a public symbol its PDB lists (on 32-bit with C's leading
# underscore), as hex without 0x; nothing when the PDB has no such symbol.
public_address() {
  local exe=$1 headers=$2 name=$3 section offset
  read -r section offset < <(llvm-pdbutil-19 dump --publics "$(pdb_of "$exe")" 2>/dev/null |
    awk -v name="$name" '$0 ~ "`_?" name "`$" {found = 1; next}
      found && /addr = / {split($NF, where, ":"); print where[1] + 0, where[2] + 0; exit}')
  [ -n "$section" ] || return 0
  local address
  address=$(section_table "$exe" | sed -n "${section}p" | cut -d' ' -f2)
  printf '%x\n' $(($(header_number ImageBase "$headers") + address + offset))
}

# The signs are in the code and the imports: the functions' guard checks
# (stack_guard_checks.awk, given the failure routine the PDB names), and the
# two ways the guard gets random bytes at start (without them every run would
# use one fixed guard): our seed's RtlGenRandom (SystemFunction036), and
# libssp's CryptGenRandom should that fail.
check_stack_protection() {
  local exe=$1 headers=$2 disassembly=$3
  local checks routine
  if [ ! -f "$(pdb_of "$exe")" ]; then
    fail "$exe: no $(pdb_of "$exe") beside it, whose symbols name libssp's stop"
    return
  fi
  routine=$(public_address "$exe" "$headers" __stack_chk_fail)
  if [ -z "$routine" ]; then
    fail "$exe: its PDB names no __stack_chk_fail: built without -fstack-protector-strong?"
    return
  fi
  checks=$(awk -v routine="$routine" -f "$HARDENING_FOLDER/stack_guard_checks.awk" "$disassembly")
  if ((checks < MINIMUM_GUARD_CHECKS)); then
    fail "$exe: $checks function(s) check a stack guard before they return, fewer than $MINIMUM_GUARD_CHECKS: built without -fstack-protector-strong?"
  fi
  local seed
  for seed in SystemFunction036 CryptGenRandom; do
    grep -Eq "^[[:space:]]+[0-9a-f]+[[:space:]]+[0-9]+[[:space:]]+$seed\$" "$headers" ||
      fail "$exe: imports no $seed, one of the calls that give its stack guard a random value at start"
  done
}

# A 32-bit image that declares NO_SEH must install no handler: the code must
# never write the head of the thread's handler chain, the first field of its
# information block at fs:0. Any write through fs counts.
check_no_exception_handlers() {
  local exe=$1 headers=$2 disassembly=$3
  local dll_characteristics writes
  dll_characteristics=$(header_number DllCharacteristics "$headers")
  ((dll_characteristics & IMAGE_DLLCHARACTERISTICS_NO_SEH)) ||
    fail "$exe: no NO_SEH; without it, or a table of safe handlers (which GNU ld cannot write), Windows runs any handler address found on the stack"
  writes=$(grep -E '^ *[0-9a-f]+:[[:space:]]+([a-z]+ +[^ ]*,%fs:[^ ,]*|(pop|inc|dec|not|neg|set|xchg)[a-z]* +[^ ]*%fs:[^ ]*)( |$)' "$disassembly")
  [ -z "$writes" ] || fail "$exe: its code writes through fs, where a thread's exception handler chain starts:"$'\n'"$writes"
}

# Control Flow Guard: the image says it is guarded, and its load
# configuration says every indirect call is checked, with the table of valid
# targets the linker wrote, and names the check the loader replaces.
check_control_flow_guard() {
  local exe=$1 headers=$2 load_config=$3
  local dll_characteristics flags count table check listed
  dll_characteristics=$(header_number DllCharacteristics "$headers")
  ((dll_characteristics & IMAGE_DLLCHARACTERISTICS_GUARD_CF)) ||
    fail "$exe: no GUARD_CF, Windows checks none of its indirect calls"
  if ! grep -q '^LoadConfig \[' <<<"$load_config"; then
    fail "$exe: no load configuration, so no guard table"
    return
  fi
  flags=$(sed -n 's/^  GuardFlags \[ (\(0x[0-9A-Fa-f]*\))/\1/p' <<<"$load_config")
  count=$(sed -n 's/^  GuardCFFunctionCount: //p' <<<"$load_config")
  table=$(sed -n 's/^  GuardCFFunctionTable: //p' <<<"$load_config")
  check=$(sed -n 's/^  GuardCFCheckFunction: //p' <<<"$load_config")
  ((${flags:-0} & IMAGE_GUARD_CF_INSTRUMENTED)) ||
    fail "$exe: its guard flags (${flags:-none}) lack CF_INSTRUMENTED: built without -mguard=cf?"
  ((${flags:-0} & IMAGE_GUARD_CF_FUNCTION_TABLE_PRESENT)) ||
    fail "$exe: its guard flags (${flags:-none}) lack CF_FUNCTION_TABLE_PRESENT"
  if ((${table:-0} == 0 || ${count:-0} == 0)); then
    fail "$exe: its guard table is empty (table ${table:-none}, ${count:-no} entries)"
  fi
  listed=$(sed -n '/^GuardFidTable \[/,/^\]/p' <<<"$load_config" | grep -c '^  0x')
  [ "$listed" = "${count:-0}" ] || fail "$exe: its guard table holds $listed entries, its load configuration says ${count:-none}"
  ((${check:-0} != 0)) || fail "$exe: its load configuration names no guard check"
}

# Control Flow Guard in the code: the flags above come from the link (lld
# sets them whenever it is asked for the table), so they say nothing of how
# the code was compiled. Every indirect call in the code of our own objects
# must go through the guard check or dispatch pointer the load configuration
# names (guarded_calls.awk says what counts); the PDB tells where our objects'
# code lies and the names of their functions (our_code.awk). An object
# compiled without -mguard=cf calls through registers and memory unchecked.
check_guarded_calls() {
  local exe=$1 headers=$2 load_config=$3 disassembly=$4
  local pdb check dispatch ours calls callers functions objects imports tables
  pdb=$(pdb_of "$exe")
  if [ ! -f "$pdb" ]; then
    fail "$exe: no $pdb beside it, which tells where the code of our objects lies"
    return
  fi
  check=$(sed -n 's/^  GuardCFCheckFunction: //p' <<<"$load_config")
  dispatch=$(sed -n 's/^  GuardCFCheckDispatch: //p' <<<"$load_config")
  if [ -z "$check" ]; then
    fail "$exe: its load configuration names no guard check, so no call can go through it"
    return
  fi
  # Where our code lies, written beside the disassembly, in the program's
  # work folder.
  ours="${disassembly%/*}/our-code"
  llvm-pdbutil-19 dump --section-headers --symbols --section-contribs --publics "$pdb" |
    awk -v image_base=$(($(header_number ImageBase "$headers"))) \
      -f "$HARDENING_FOLDER/hex.awk" -f "$HARDENING_FOLDER/our_code.awk" |
    sort -k2,2n >"$ours"
  if ! grep -q '^code ' "$ours"; then
    fail "$exe: its PDB lists no code of an object with CodeView records, which ours carry (cmake/Symbols.cmake)"
    return
  fi
  local report
  report=$(awk -v ours="$ours" -v check=$((check)) -v dispatch=$((${dispatch:-0})) \
    -f "$HARDENING_FOLDER/hex.awk" -f "$HARDENING_FOLDER/guarded_calls.awk" "$ours" "$disassembly")
  read -r _ calls _ callers _ functions _ objects _ imports _ tables < <(grep '^calls ' <<<"$report")
  local unguarded
  unguarded=$(sed -n 's/^unguarded \([0-9a-f]*\) /  0x\1 in /p' <<<"$report")
  if [ -n "$unguarded" ]; then
    fail "$exe: $(wc -l <<<"$unguarded") indirect call(s) of our code do not go through the guard check (built without -mguard=cf?), $calls do:"$'\n'"$unguarded"
  elif ((calls == 0)); then
    fail "$exe: no indirect call found in the code of our $objects objects, so nothing shows that the guard checks them"
  else
    echo "  $(basename "$exe"): $calls indirect calls in $callers of our $functions functions ($objects objects), each through the guard; not counted: $imports calls of imports, $tables jumps of switches"
  fi
}

# The debug directory: the shadow-stack mark among the extended
# characteristics, and a CodeView record naming the PDB by file name alone,
# whose GUID and age are those of the PDB beside the program.
check_debug_directory() {
  local exe=$1
  local directory name guid age pdb pdb_guid pdb_age
  directory=$(llvm-readobj-19 --coff-debug-directory "$exe")
  grep -q 'IMAGE_DLL_CHARACTERISTICS_EX_CET_COMPAT' <<<"$directory" ||
    fail "$exe: no CET_COMPAT among its extended characteristics, so no shadow stack protects its returns"
  name=$(sed -n 's/^ *PDBFileName: //p' <<<"$directory")
  guid=$(sed -n 's/^ *PDBGUID: //p' <<<"$directory")
  age=$(sed -n 's/^ *PDBAge: //p' <<<"$directory")
  if [ -z "$name" ]; then
    fail "$exe: no CodeView record, so no debugger finds its symbols"
    return
  fi
  [ "$name" = "$(basename "$(pdb_of "$exe")")" ] ||
    fail "$exe: its CodeView record names its PDB \"$name\", not by its file name alone"
  pdb=$(pdb_of "$exe")
  if [ ! -f "$pdb" ]; then
    fail "$exe: no $pdb beside it"
    return
  fi
  read -r pdb_guid pdb_age < <(llvm-pdbutil-19 dump --summary "$pdb" |
    awk '/^ *GUID:/ {guid = $2} /^ *Age:/ {age = $2} END {print guid, age}')
  [ "$guid" = "$pdb_guid" ] && [ "$age" = "$pdb_age" ] ||
    fail "$exe: asks for PDB $guid age $age; $pdb is $pdb_guid age $pdb_age"
}

# _FORTIFY_SOURCE: where a copy's destination has a size the compiler knows
# and the length is known only at run time, the headers call libssp's checked
# form instead (qorcheck copies a PATH entry so). Without the define no
# program of the build links one.
check_fortified_build() {
  local build=$1
  shift
  local exe checked=()
  for exe in "$@"; do
    [ -f "$(pdb_of "$exe")" ] || continue
    checked+=($(llvm-pdbutil-19 dump --publics "$(pdb_of "$exe")" |
      sed -n 's/.*`_\{0,1\}\(__[a-z0-9]*_chk\)`$/\1/p'))
  done
  [ ${#checked[@]} -gt 0 ] ||
    fail "$build: no program links a checked string or memory function (__memcpy_chk and the like): built without _FORTIFY_SOURCE=2?"
}
