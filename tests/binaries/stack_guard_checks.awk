# Reads `objdump -d --no-show-raw-insn` of a program and prints how many
# functions check their stack guard before they return: the conditional
# branches on a mismatch ("jne") whose target is a call of the failure
# routine, whose address is given as routine (hex, without 0x; the program's
# PDB names it). clang compares the stack slot's copy of the guard, mixed
# with the stack pointer, against the guard and branches to that call.
$1 ~ /^[0-9a-f]+:$/ {
  address = substr($1, 1, length($1) - 1)
  mnemonic = $2
  operands = $3
  if (mnemonic == "call" && operands == "0x" routine) {
    failure_call[address] = 1
  }
  if (mnemonic == "jne" && operands ~ /^0x[0-9a-f]+$/) {
    branches[substr(operands, 3)]++
  }
}
END {
  checks = 0
  for (target in branches) {
    if (target in failure_call) {
      checks += branches[target]
    }
  }
  print checks
}
