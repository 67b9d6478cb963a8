# Reads `objdump -d --no-show-raw-insn` of a program and prints how many
# functions check a stack guard before they return, and the address of the
# routine those checks call on a mismatch.
#
# GCC's stack protector ends a protected function with the stack slot's copy
# of the guard minus the guard itself ("sub GUARD,%reg" on 32-bit, where the
# guard has a fixed address; "sub (%reg),%reg" or "sub 0x0(%reg),%reg" on
# 64-bit, through a pointer to it), then "jne" to a call of the failure
# routine. Symbols are stripped
# from the shipped programs, so the routine is recognised as the one call
# target that these compare-and-branch pairs share.
$1 ~ /^[0-9a-f]+:$/ {
  address = substr($1, 1, length($1) - 1)
  mnemonic = $2
  operands = $3
  if (mnemonic == "call" && operands ~ /^0x[0-9a-f]+$/) {
    call_at[address] = substr(operands, 3)
  }
  # A memory operand as the subtrahend: a fixed address or where a register points.
  if (mnemonic == "jne" && previous_mnemonic == "sub" && previous_operands ~ /^(0x[0-9a-f]+)?(\(%[a-z0-9]+\))?,%[a-z0-9]+$/) {
    branches[substr(operands, 3)]++
  }
  previous_mnemonic = mnemonic
  previous_operands = operands
}
END {
  for (target in branches) {
    if (target in call_at) {
      checks[call_at[target]] += branches[target]
    }
  }
  most = 0
  routine = "none"
  for (called in checks) {
    if (checks[called] > most) {
      most = checks[called]
      routine = called
    }
  }
  print most, routine
}
