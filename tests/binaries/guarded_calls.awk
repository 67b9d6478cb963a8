# Reads where our code lies (our_code.awk, sorted by address) and then
# `objdump -d --no-show-raw-insn` of the program, and finds in our code each
# indirect call or jump and how it reaches its target. Given as decimal
# numbers: check and dispatch, the addresses of the guard check and dispatch
# pointers the load configuration names.
#
# What clang emits with -mguard=cf, and so what passes as a guarded call:
# - a call through the guard dispatch pointer, `call *__guard_dispatch_icall_fptr`
#   (64-bit: the target in rax; the dispatch checks it and jumps there), or a
#   jump through a register loaded from that pointer (64-bit tail calls:
#   `mov __guard_dispatch_icall_fptr(%rip),%r8` ... `jmp *%r8`);
# - a call or jump through a register after a call through the guard check
#   pointer, `call *__guard_check_icall_fptr` (the target in ecx or rcx),
#   with no other indirect call between them: each check stands for the one
#   call after it (32-bit code, and 64-bit code that checks rather than
#   dispatches).
# Not indirect calls of our code, and so counted apart:
# - the calls through the guard pointers themselves;
# - calls and jumps through an import pointer (our_code.awk), or through a
#   register loaded from one (clang keeps an import's address in a register
#   when a function calls it several times): calls of a named function that
#   the loader or the runtime's start-up put in place, which Windows does
#   not check either;
# - the jumps of a switch to one of its own cases through its table:
#   32-bit `jmp *table(,%reg,4)`; 64-bit `movslq (%base,%index,4),%reg`,
#   `add %base,%reg`, `jmp *%reg`.
# Any other call or jump through a register or memory is an unguarded
# indirect call: code compiled without -mguard=cf calls `call *%eax`,
# `call *0x8(%ecx)`, `jmp *%rax`.
#
# What a register holds is followed through the function in the order of
# its instructions: a `mov` from a pointer gives it the pointer's kind, one
# from another register what that one holds; any other write (the last
# operand) forgets it; a call forgets what the registers a call may change
# held. A `pop` is not counted: it restores a register on the way out, and
# the code after the `ret` is another path through the function, on which
# the register still holds its value.
#
# Prints one summary line,
#   calls <guarded> functions <with guarded calls> of <ours> objects <ours> imports <n> tables <n>
# then one line per unguarded call: `unguarded <address> <where>: <instruction>`.
# A number as hexadecimal digits (hex.awk reads them back), as mawk's
# printf "%x" stops at 32 bits.
function to_hex(value,   text) {
  text = ""
  do {
    text = substr("0123456789abcdef", value % 16 + 1, 1) text
    value = int(value / 16)
  } while (value > 0)
  return text
}

# rax for %eax, %ax, %al; r8 for %r8d; rsi for %esi, %si, %sil: so a write
# to part of a register counts as a write to it.
function register_family(operand) {
  sub(/^\*?%/, "", operand)
  if (operand ~ /^r[0-9]+[dwb]?$/) { sub(/[dwb]$/, "", operand); return operand }
  if (operand ~ /^[re]?[abcd]x$/ || operand ~ /^[abcd][lh]$/) return "r" substr(operand, length(operand) - 1, 1) "x"
  sub(/^[re]/, "", operand)
  sub(/l$/, "", operand)
  return "r" operand
}

function rest_of_line(first,   text, field) {
  text = $first
  for (field = first + 1; field <= NF; field++) text = text " " $field
  return text
}

# What a pointer the code reads is: the guard's check or dispatch, an
# import, or nothing we know ("").
function pointer_kind(pointer) {
  if (pointer == "") return ""
  if (pointer == check) return "check"
  if (pointer == dispatch) return "dispatch"
  if (sprintf("%.0f", pointer) in import_pointer) return "import"
  return ""
}

# `movslq (%base,%index,4),%reg`, `add %base,%reg`, `jmp *%reg`: a switch's
# jump to one of the places its table gives relative to the table.
function switch_jump(operands,   target) {
  target = substr(operands, 2)
  return previous ~ ("^add[q]? %r[a-z0-9]+," target "$") &&
         before_previous ~ ("^movslq \\(%r[a-z0-9]+,%r[a-z0-9]+,4\\)," target "$")
}

function guarded() {
  calls++
  if (!(place in calling)) {
    calling[place] = 1
    callers++
  }
}

# Our code, our functions and the import pointers, in the order of their
# addresses.
FILENAME == ours {
  if ($1 == "code") {
    pieces++
    piece_start[pieces] = $2 + 0
    piece_end[pieces] = $3 + 0
    piece_module[pieces] = $4
    modules[$4] = 1
  } else if ($1 == "function") {
    functions++
    function_start[functions] = $2 + 0
    function_end[functions] = $3 + 0
    function_name[functions] = rest_of_line(4)
  } else if ($1 == "import") {
    # Keyed by the digits: mawk would write a number above 2^31 as
    # 5.36889e+09, and every 64-bit address would be the same key.
    import_pointer[$2] = 1
  }
  next
}

$1 ~ /^[0-9a-f]+:$/ {
  address = substr($1, 1, length($1) - 1)
  at = hex(address)
  if (piece == 0) piece = entry = 1
  while (piece <= pieces && piece_end[piece] <= at) piece++
  if (piece > pieces || at < piece_start[piece]) next
  while (entry <= functions && function_end[entry] <= at) entry++
  if (entry <= functions && at >= function_start[entry]) {
    where = function_name[entry]
    next_place = "function " entry
  } else {
    where = "code of " piece_module[piece] " at 0x" to_hex(piece_start[piece])
    next_place = "piece " piece
  }
  if (next_place != place) {
    # Another function: nothing known carries over.
    place = next_place
    check_pending = 0
    split("", holds)
    previous = before_previous = ""
  }

  field = 2
  while ($field ~ /^(rex(\.[WRXB]+)?|notrack|bnd|ds|cs)$/) field++
  mnemonic = $field
  operands = $(field + 1)
  # The pointer an operand reads: an absolute address (32-bit), or the
  # address objdump gives after a "#" for a rip-relative one (64-bit).
  source = operands
  sub(/^\*/, "", source)
  sub(/,.*/, "", source)
  pointer = ""
  if (source ~ /^0x[0-9a-f]+$/) pointer = hex(source)
  else if (source ~ /\(%rip\)$/ && $(field + 2) == "#") pointer = hex($(field + 3))
  kind = pointer_kind(pointer)
  instruction = mnemonic " " operands

  if (mnemonic ~ /^(call|jmp)[lq]?$/ && operands ~ /^\*/) {
    through = ""
    if (operands ~ /^\*%[a-z0-9]+$/) through = holds[register_family(operands)]
    else through = kind
    if (through == "check" && mnemonic ~ /^call/) {
      check_pending = 1
    } else if (through == "dispatch") {
      guarded()
    } else if (through == "import") {
      imports++
    } else if (mnemonic ~ /^jmp/ && (operands ~ /^\*0x[0-9a-f]+\(,%e[a-z]+,4\)$/ || switch_jump(operands))) {
      tables++
    } else if (operands ~ /^\*%[a-z0-9]+$/ && check_pending) {
      check_pending = 0
      guarded()
    } else {
      print "unguarded " address " " where ": " instruction
    }
  }
  if (mnemonic ~ /^call/) {
    split("rax rcx rdx r8 r9 r10 r11", changed, " ")
    for (each in changed) delete holds[changed[each]]
  } else if (operands ~ /,%[a-z0-9]+$/ || (mnemonic ~ /^(inc|dec|not|neg|bswap|set)/ && operands ~ /^%/)) {
    written = operands
    sub(/.*,/, "", written)
    if (mnemonic !~ /^mov[lq]?$/) holds[register_family(written)] = ""
    else if (source ~ /^%/) holds[register_family(written)] = holds[register_family(source)]
    else holds[register_family(written)] = kind
  }
  before_previous = previous
  previous = instruction
  next
}

END {
  for (module in modules) objects++
  printf "calls %d functions %d of %d objects %d imports %d tables %d\n",
         calls, callers, functions, objects, imports, tables
}
