"""What the linker put into a program, read from the map GNU ld writes (-Map).

The map's memory map names, for every input section placed in the program,
the file it came from: an object file, or an archive member written as
"archive(member)". An archive member that was pulled in but whose sections
were all collected as garbage does not appear there, so only what really
ended up in the program is listed.
"""

import os
import re

# Output sections that never reach the program's image (and the line that
# names the output file).
_NOT_IN_IMAGE = (".debug", ".zdebug", ".stab", "/DISCARD/", "OUTPUT(")

# " .text   0x00401000   0x4e0 /path/file.o" or, after a long input
# section name on a line of its own, "   0x00401000   0x4e0 /path/file.o".
_INPUT_SECTION = re.compile(r"^ (?:\S+)?\s+0x[0-9a-f]+\s+0x([0-9a-f]+)\s+(\S.*)$")
_OUTPUT_SECTION = re.compile(r"^(\S+)")
_MEMBER = re.compile(r"^(.*)\((.+)\)$")


def linked_inputs(map_path):
    """Returns the set of (file, member) that gave the program at least one
    byte; member is None for a plain object file. Absolute paths are
    normalised (no "..", no links); relative ones, the build's own files, are
    kept as written."""
    inputs = set()
    in_memory_map = False
    in_image = False
    with open(map_path, encoding="utf-8", errors="replace") as map_file:
        for line in map_file:
            line = line.rstrip("\n")
            if not in_memory_map:
                in_memory_map = line.startswith("Linker script and memory map")
                continue
            output = _OUTPUT_SECTION.match(line)
            if output:
                name = output.group(1)
                if name != "LOAD":
                    in_image = not name.startswith(_NOT_IN_IMAGE)
                continue
            section = _INPUT_SECTION.match(line)
            if not section or not in_image or line.startswith(" *"):
                continue
            size, source = int(section.group(1), 16), section.group(2).strip()
            if size == 0:
                continue
            member = _MEMBER.match(source)
            if member:
                inputs.add((_normal(member.group(1)), member.group(2)))
            elif source.endswith((".o", ".obj")):
                inputs.add((_normal(source), None))
    if not in_memory_map:
        raise ValueError(f"{map_path} is not a map written by GNU ld: it has no memory map")
    return inputs


def _normal(path):
    return os.path.realpath(path) if os.path.isabs(path) else path
