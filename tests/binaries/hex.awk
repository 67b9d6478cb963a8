# The value of a hexadecimal number, with or without its 0x, as a number of
# awk's own: mawk's strtonum is missing and its "%x" and "0x" reading stop at
# 32 bits, while the 64-bit programs' addresses need more. Read with -f
# before our_code.awk and guarded_calls.awk.
function hex(text,   value, position, digit) {
  sub(/^0[xX]/, "", text)
  value = 0
  for (position = 1; position <= length(text); position++) {
    digit = index("0123456789abcdef", tolower(substr(text, position, 1))) - 1
    value = value * 16 + digit
  }
  return value
}
