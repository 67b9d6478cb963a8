# Reads `llvm-pdbutil dump --section-headers --symbols --section-contribs
# --publics` of a program's PDB and prints where the code of our own objects lies in the
# image, given its load address as image_base (decimal). Our objects are the
# modules with CodeView records: cmake/Symbols.cmake compiles the code of src/
# with them, and nothing else. The runtime libraries' objects (mingw-w64's
# start-up code, libstdc++, libgcc, libssp, winpthreads, the import stubs)
# were built by GCC with DWARF, and the guard's own routines
# (cmake/ControlFlowGuard.cmake) are compiled without symbols; the linker's
# own module ("* Linker *") holds no code of ours.
#
# One line per piece, addresses as decimal numbers, the end excluded:
#   code <start> <end> <module>        code an object of ours put in the image
#   function <start> <end> <name>      a function of ours the PDB names
#   import <address> <name>            a pointer the code calls an import through
# The last are the pointers named __imp_*: the import address table's
# entries, and the pointers mingw-w64's runtime defines under such names for
# functions it supplies itself where msvcrt.dll has none (__acrt_iob_func):
# its headers declare those functions dllimport, so our code calls them as
# it calls an import.
# "0001:1536": the section's number and the offset in it, both decimal.
function address(where,   parts) {
  split(where, parts, ":")
  return image_base + section_address[parts[1] + 0] + parts[2]
}

function quoted(line) {
  sub(/^[^`]*`/, "", line)
  sub(/`[^`]*$/, "", line)
  return line
}

function end_contribution() {
  if (contribution_size > 0 && contribution_is_code && (contribution_module in ours)) {
    pieces++
    piece_module[pieces] = contribution_module
    piece_where[pieces] = contribution_where
    piece_size[pieces] = contribution_size
  }
  contribution_size = 0
}

/^ *SECTION HEADER #[0-9]+/ {
  section = substr($NF, 2) + 0
  next
}
/^ *[0-9A-Fa-f]+ virtual address$/ {
  section_address[section] = hex($1)
  next
}

# The symbols of each module: a module whose stream does not load has none.
/^ *Mod [0-9]+ \| `/ {
  module = $2 + 0
  name = quoted($0)
  if (name != "* Linker *") {
    ours[module] = name
  }
  next
}
/^ *Error loading module stream/ {
  delete ours[module]
  next
}
/\| S_[GL]PROC32 / {
  function_name = quoted($0)
  next
}
function_name != "" && /addr = [0-9]+:[0-9]+, code size = [0-9]+/ {
  match($0, /addr = [0-9]+:[0-9]+/)
  function_where = substr($0, RSTART + 7, RLENGTH - 7)
  match($0, /code size = [0-9]+/)
  functions++
  function_at[functions] = function_where
  function_size[functions] = substr($0, RSTART + 12, RLENGTH - 12) + 0
  function_called[functions] = function_name
  function_name = ""
  next
}

/\| S_PUB32 / {
  public_name = quoted($0)
  if (public_name !~ /^__imp_/) public_name = ""
  next
}
public_name != "" && /addr = [0-9]+:[0-9]+/ {
  match($0, /addr = [0-9]+:[0-9]+/)
  imports++
  import_at[imports] = substr($0, RSTART + 7, RLENGTH - 7)
  import_called[imports] = public_name
  public_name = ""
  next
}

# The section contributions: the module, where, how long, and on the lines
# that follow the characteristics of the object's section it came from.
/^ *SC\[[^]]*\] *\| mod = / {
  end_contribution()
  match($0, /mod = [0-9]+/)
  contribution_module = substr($0, RSTART + 6, RLENGTH - 6) + 0
  match($0, /[0-9]+:[0-9]+, size = [0-9]+/)
  split(substr($0, RSTART, RLENGTH), parts, ", size = ")
  contribution_where = parts[1]
  contribution_size = parts[2] + 0
  contribution_is_code = 0
  next
}
/IMAGE_SCN_CNT_CODE/ {
  contribution_is_code = 1
}

END {
  end_contribution()
  for (piece = 1; piece <= pieces; piece++) {
    start = address(piece_where[piece])
    printf "code %.0f %.0f %s\n", start, start + piece_size[piece], ours[piece_module[piece]]
  }
  for (entry = 1; entry <= functions; entry++) {
    start = address(function_at[entry])
    printf "function %.0f %.0f %s\n", start, start + function_size[entry], function_called[entry]
  }
  for (entry = 1; entry <= imports; entry++) {
    printf "import %.0f %s\n", address(import_at[entry]), import_called[entry]
  }
}
