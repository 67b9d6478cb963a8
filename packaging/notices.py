#!/usr/bin/python3
"""notices.py COMPONENTS VERSION OUTPUT

Writes THIRD-PARTY-NOTICES.txt for release VERSION from what
linked_components.py found (the JSON file COMPONENTS): for each part of
other people's code in the programs, the Debian package and version it came
from, what of it was linked, and the copyright and licence notices of the
sources it was built from; then the parts that GCC's runtime library
exception covers, which need no notice. Lines end with CR LF, as Windows'
own text files do.
"""

import json
import sys
import textwrap

WIDTH = 78


def main(components_path, version, output_path):
    with open(components_path, encoding="utf-8") as components_file:
        found = json.load(components_file)
    programs = sorted(found["programs"])
    noticed = [c for c in found["components"] if "terms" in c]
    exempt = [c for c in found["components"] if "terms" not in c]

    lines = [f"qor {version}: third-party notices", "=" * len(f"qor {version}: third-party notices"), ""]
    lines += wrap(f"{', '.join(programs[:-1])} and {programs[-1]} are linked statically with parts of "
                  "the toolchain that built them. This file lists the parts that the linker put into the "
                  "programs, as the link maps of this release show, and the terms under which they are "
                  "distributed, as the copyright files of the Debian packages that supplied them state. The "
                  "programs contain no other third-party code. The complete sources of these parts are those "
                  "of the Debian packages named, at the versions named.")
    lines.append("")

    heading(lines, "1. Parts whose licences ask for these notices")
    for number, component in enumerate(noticed, 1):
        lines += part_heading(f"1.{number}", component, with_members=False)
        for terms in component["terms"]:
            lines.append("")
            applies = terms["sources"] + [f"{count} member{'s' if count != 1 else ''} of {archive} that "
                                          "record no source file (import stubs)"
                                          for archive, count in terms["unrecorded"].items()]
            lines += wrap("Applies to: " + ", ".join(applies), indent="  ", subsequent="    ")
            lines += [f"  Copyright: {line}" if i == 0 else f"             {line}"
                      for i, line in enumerate(terms["copyright"].split("\n"))]
            lines.append(f"  License: {terms['license']}")
            for text in terms["texts"]:
                lines.append("")
                if len(terms["texts"]) > 1:
                    lines.append(f"    {text['name']}:")
                lines += indented(text["text"])
        lines.append("")

    heading(lines, "2. Parts under GCC's runtime library exception (no notice required)")
    for number, component in enumerate(exempt, 1):
        lines += part_heading(f"2.{number}", component, with_members=True)
        lines += wrap(f"Terms: {component['license_expression']}", indent="  ", subsequent="    ")
        for exception in component["exceptions"]:
            lines += wrap(f"{exception['member']} is {exception['what']}, under {exception['license']}: "
                          f"{exception['why']}.",
                          indent="  ", subsequent="  ")
        lines.append("")
    if exempt:
        lines += wrap("These libraries are licensed under the GNU General Public License, version 3 or later, "
                      "with the GCC Runtime Library Exception, version 3.1. The exception lets programs "
                      "combined with these libraries be distributed under terms of the distributor's choice "
                      "when they were compiled by an eligible process, as ours were: by clang and lld, "
                      "which are neither based on GCC nor incompatible with the GPL. So they need no notice. "
                      "Its text, as the copyright file of "
                      f"{exempt[0]['package']} gives it:")
        lines.append("")
        lines += indented(exempt[0]["exception_text"])
        lines.append("")

    with open(output_path, "w", encoding="utf-8", newline="\r\n") as output:
        output.write("\n".join(lines).rstrip("\n") + "\n")


def part_heading(number, component, with_members):
    """The part's name, where it came from and what of it was linked, one
    field a line: object files by name, archives with the names of the
    members taken from them or, where the sources are listed below, their
    number."""
    supplier = component["supplier"]
    lines = wrap(f"{number} {component['name']}: {component['description']}", subsequent="    ")
    lines.append(f"  Debian package: {component['package']} {component['version']}")
    lines.append(f"  Source package: {component['source_package']}")
    lines.append(f"  Made by: {supplier['name']}, {', '.join(supplier['url'])}")
    in_programs = sorted({program for item in component["linked"] for program in item["programs"]})
    lines.append(f"  Linked into: {', '.join(in_programs)}")
    lines.append("  Linked from:")
    by_file = {}
    for item in component["linked"]:
        by_file.setdefault(item["file"], []).append(item["member"])
    for file, members in by_file.items():
        if members == [None]:
            lines.append(f"    {file}")
        elif with_members:
            lines += wrap(f"{file}: {' '.join(members)}", indent="    ", subsequent="      ")
        else:
            lines.append(f"    {file} ({len(members)} member{'s' if len(members) != 1 else ''})")
    return lines


def indented(text):
    return ["    " + line if line else "" for line in text.split("\n")]


def heading(lines, text):
    lines += [text, "-" * len(text), ""]


def wrap(text, indent="", subsequent=None):
    return textwrap.wrap(text, WIDTH, initial_indent=indent,
                         subsequent_indent=indent if subsequent is None else subsequent,
                         break_long_words=False, break_on_hyphens=False)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        raise SystemExit(__doc__.strip().split("\n")[0])
    main(*sys.argv[1:])
