"""What the linker put into a program, read from the map lld writes in the
format of Microsoft's linker (-map:).

The map lists every symbol of the program, public and static, with the file
that defined it in its last column: an object file by its name alone
("crt2.o"), or an archive member as "library:member" ("libstdc++:string-inst.o",
the archive's name without its ".a"). Only what the program kept is listed,
so an archive member whose sections were all collected as garbage does not
appear.

Neither names a folder. The link found them in the folders listed, one a line
in the order searched, in "library-dirs.txt" beside the map (the build writes
it); a name found in none of them is the build's own and is kept as written.
"""

import os
import re

LIBRARY_DIRS_FILE = "library-dirs.txt"

# " 0001:00000010       _main     00401010 f   libqor_common:Main.cpp.obj"
_SYMBOL = re.compile(r"^\s*[0-9a-f]{4}:[0-9a-f]{8}\s+\S+\s+[0-9a-f]{8,16}\s+(?:[fi]\s+)*(\S+)$")
_SYMBOL_TABLES = ("Address         Publics by Value", "Static symbols")
# Symbols the linker itself defines.
_NO_FILE = ("<absolute>", "<linker-defined>", "<common>")


def linked_inputs(map_path):
    """Returns the set of (file, member) that gave the program at least one
    symbol; member is None for a plain object file. Files found in the link's
    library folders come as absolute, normalised paths (no "..", no links);
    the build's own keep the name the map gives."""
    library_dirs = _library_dirs(map_path)
    inputs = set()
    in_symbols = False
    with open(map_path, encoding="utf-8", errors="replace") as map_file:
        for line in map_file:
            line = line.rstrip("\n")
            if line.strip().startswith(_SYMBOL_TABLES):
                in_symbols = True
                continue
            symbol = _SYMBOL.match(line) if in_symbols else None
            if not symbol or symbol.group(1) in _NO_FILE:
                continue
            library, _, member = symbol.group(1).rpartition(":")
            if library:
                inputs.add((_found(library + ".a", library_dirs), member))
            else:
                inputs.add((_found(member, library_dirs), None))
    if not in_symbols:
        raise ValueError(f"{map_path} is not a map written by lld with -map: it has no table of symbols")
    return inputs


def _library_dirs(map_path):
    path = os.path.join(os.path.dirname(map_path), LIBRARY_DIRS_FILE)
    with open(path, encoding="utf-8") as listing:
        return [line.strip() for line in listing if line.strip()]


def _found(name, library_dirs):
    for folder in library_dirs:
        path = os.path.join(folder, name)
        if os.path.isfile(path):
            return os.path.realpath(path)
    return name
