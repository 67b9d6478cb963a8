#!/usr/bin/python3
"""linked_components.py TOOL-PREFIX MAP...

Writes, as JSON on standard output, the parts of other people's code that the
linker put into the programs, from the link maps the build wrote (one per
program, named after it): each part with the Debian package and version of
the toolchain that holds it, the files linked from it, the source files they
were built from (read from their debugging information), and the terms of
the package's copyright file for those sources. TOOL-PREFIX is that of the
toolchain's binutils, e.g. i686-w64-mingw32-.

A linked file that no part below claims stops it: a new library in the link
must be looked at, not shipped without its notice.
"""

import json
import os
import re
import subprocess
import sys
import tempfile

import debian_copyright
import link_map

MINGW_W64 = {"name": "mingw-w64 project", "url": ["https://www.mingw-w64.org/"]}
GCC = {"name": "GCC project of the Free Software Foundation", "url": ["https://gcc.gnu.org/"]}

# The parts, by the file names the linker takes them from and the Debian
# package that must hold them. The mingw-w64 parts take their terms from the
# package's machine-readable copyright file, source by source. GCC's runtime
# libraries are under GCC's runtime library exception, which Debian's
# copyright file of the compiler states in prose, listing each library as
# "runtime_exception" gives.
PARTS = [
    {"name": "winpthreads", "package": r"mingw-w64-(?:i686|x86-64)-dev",
     "files": ["libpthread.a", "libwinpthread.a"], "supplier": MINGW_W64,
     "description": "POSIX threads for Windows, on which GCC's runtime libraries build their locks and "
                    "thread-local data"},
    {"name": "mingw-w64-crt", "package": r"mingw-w64-(?:i686|x86-64)-dev",
     "files": None, "supplier": MINGW_W64,
     "description": "C runtime start-up, C library additions and import libraries of Windows' own DLLs"},
    {"name": "libgcc", "package": r"gcc-mingw-w64-(?:i686|x86-64)-posix",
     "files": ["libgcc.a", "libgcc_eh.a", "crtbegin.o", "crtend.o"], "supplier": GCC,
     "runtime_exception": " - libgcc (",
     "description": "GCC's low-level runtime: arithmetic helpers, stack probes, exception unwinding, start-up code"},
    {"name": "libssp", "package": r"gcc-mingw-w64-(?:i686|x86-64)-posix",
     "files": ["libssp.a", "libssp_nonshared.a"], "supplier": GCC, "runtime_exception": " - libssp\n",
     "description": "GCC's stack protection runtime: the stack guard, given a random value at start-up, and the "
                    "stop of a program whose guard or buffer size check failed"},
    {"name": "libstdc++", "package": r"g\+\+-mingw-w64-(?:i686|x86-64)-posix",
     "files": ["libstdc++.a"], "supplier": GCC, "runtime_exception": " - libstdc++-v3",
     "description": "GCC's C++ standard library"},
]

RUNTIME_EXCEPTION = "GPL-3.0-or-later WITH GCC-exception-3.1"
# Members of those libraries under another exception: libstdc++'s demangler
# is libiberty's cp-demangle.c, with libiberty's own linking exception.
OTHER_EXCEPTIONS = {
    ("libstdc++.a", "cp-demangle.o"): {
        "license": "GPL-2.0-or-later WITH GCC-exception-2.0",
        "what": "libiberty's demangler",
        "why": "its exception gives unlimited permission to link it into other programs and to distribute "
               "them without any restriction coming from its use"},
}

# The SPDX identifiers of the licence names Debian's copyright files use.
SPDX = {
    "ZPL-2.1": "ZPL-2.1",
    "expat": "MIT",
    "BSD-3-clause": "BSD-3-Clause",
    "BSD-3-clause-Lockless": "BSD-3-Clause",
    "BSD-3-clause-MinGW-w64": "BSD-3-Clause",
    "BSD-2-clause-NetBSD": "BSD-2-Clause",
    "ISC": "ISC",
    "Permissive-Sun": "SunPro",
}
# Terms that ask more than a notice: code under them must not be shipped
# before someone has looked at it.
COPYLEFT = re.compile(r"^(L?GPL|Cygwin)", re.IGNORECASE)


def main(tool_prefix, map_paths):
    project = os.path.realpath(os.path.join(os.path.dirname(__file__), ".."))
    programs = {}
    linked = {}
    for map_path in map_paths:
        program = os.path.splitext(os.path.basename(map_path))[0] + ".exe"
        foreign = {(path, member) for path, member in link_map.linked_inputs(map_path)
                   if os.path.isabs(path) and not path.startswith(project + os.sep)}
        programs[program] = foreign
        for linked_input in foreign:
            linked.setdefault(linked_input, set()).add(program)

    sources = object_sources(tool_prefix, linked)
    packages = owning_packages({path for path, _ in linked})
    entries = {}
    part_names = {}
    for (path, member), in_programs in linked.items():
        package = packages[path]
        part = part_of(path, package)
        part_names[(path, member)] = part["name"]
        entry = entries.setdefault(part["name"], {"part": part, "package": package, "linked": []})
        if entry["package"] != package:
            raise SystemExit(f"{part['name']} is linked from two packages: {entry['package']} and {package}")
        entry["linked"].append({"file": path, "member": member, "sources": sources[(path, member)],
                                "programs": sorted(in_programs)})

    json.dump({
        "programs": {program: sorted({part_names[linked_input] for linked_input in inputs})
                     for program, inputs in sorted(programs.items())},
        "components": [describe(entries[name]) for name in sorted(entries)],
    }, sys.stdout, indent=2)
    sys.stdout.write("\n")


def part_of(path, package):
    name = os.path.basename(path)
    for part in PARTS:
        if re.fullmatch(part["package"], package) and (part["files"] is None or name in part["files"]):
            return part
    raise SystemExit(f"{path} (package {package}) is linked into the programs, but belongs to no known part: "
                     "add it to PARTS in packaging/linked_components.py with its terms")


def describe(entry):
    part, package = entry["part"], entry["package"]
    facts = package_facts(package)
    linked = sorted(entry["linked"], key=lambda item: (item["file"], item["member"] or ""))
    component = {
        "name": part["name"],
        "description": part["description"],
        "supplier": part["supplier"],
        "package": package,
        "version": facts["Version"],
        "architecture": facts["Architecture"],
        "source_package": facts["source:Package"],
        "copyright_file": f"/usr/share/doc/{package}/copyright",
        "linked": [{"file": os.path.basename(item["file"]), "member": item["member"],
                    "sources": item["sources"], "programs": item["programs"]} for item in linked],
    }
    if "runtime_exception" in part:
        component.update(runtime_exception_terms(component, part["runtime_exception"]))
    else:
        component["terms"] = copyright_terms(component)
    return component


def copyright_terms(component):
    """The copyright file's paragraphs that cover the linked sources. An
    object that records no source (an import library's stub) falls under the
    paragraph for every file; such objects are counted by archive."""
    copyright_file = debian_copyright.CopyrightFile(component["copyright_file"])
    grouped = {}
    for item in component["linked"]:
        for source in item["sources"] or [""]:
            terms = copyright_file.terms_of(source)
            if COPYLEFT.match(terms.license):
                raise SystemExit(f"{item['file']}({item['member']}) is built from {source}, "
                                 f"under {terms.license}: look at it before it is shipped")
            group = grouped.setdefault(terms.key(), {"terms": terms, "sources": set(), "unrecorded": {}})
            if source:
                group["sources"].add(source)
            else:
                group["unrecorded"][item["file"]] = group["unrecorded"].get(item["file"], 0) + 1
    result = []
    for group in sorted(grouped.values(), key=lambda g: (g["terms"].license, g["terms"].copyright)):
        terms = group["terms"]
        result.append({
            "license": terms.license,
            "copyright": terms.copyright,
            "texts": [{"name": name, "spdx": SPDX.get(name), "text": text} for name, text in terms.texts],
            "sources": sorted(group["sources"]),
            "unrecorded": dict(sorted(group["unrecorded"].items())),
        })
    return result


def runtime_exception_terms(component, listed_as):
    """GCC's runtime libraries: Debian's copyright file of the compiler must
    still list the library among those under the runtime library exception."""
    with open(component["copyright_file"], encoding="utf-8") as copyright_file:
        text = copyright_file.read()
    exception = re.search(r"^GCC RUNTIME LIBRARY EXCEPTION\n.*?requirements of the license of GCC\.\n",
                          text, re.MULTILINE | re.DOTALL)
    if not exception or "\n" + listed_as not in text:
        raise SystemExit(f"{component['copyright_file']} no longer says that the runtime library exception "
                         f"covers {component['name']}: look at its terms")
    exceptions = [dict(OTHER_EXCEPTIONS[(item["file"], item["member"])], member=f"{item['file']}({item['member']})")
                  for item in component["linked"] if (item["file"], item["member"]) in OTHER_EXCEPTIONS]
    return {"license_expression": " AND ".join([RUNTIME_EXCEPTION] + [e["license"] for e in exceptions]),
            "exceptions": exceptions,
            "exception_text": exception.group(0).rstrip("\n")}


def owning_packages(paths):
    """The Debian package that holds each file, asked of dpkg in one go."""
    output = subprocess.run(["dpkg-query", "-S"] + sorted(paths), capture_output=True, text=True).stdout
    holders = {path: [] for path in paths}
    for line in output.splitlines():
        if not line.startswith("diversion ") and ": " in line:
            package_names, path = line.split(": ", 1)
            if path in holders:
                holders[path] += package_names.split(", ")
    for path, packages in holders.items():
        if len(packages) != 1:
            raise SystemExit(f"{path} is linked into the programs, but no one Debian package holds it")
    return {path: packages[0] for path, packages in holders.items()}


def package_facts(package):
    fields = ["Version", "Architecture", "source:Package"]
    output = subprocess.run(["dpkg-query", "-W", "-f", "\t".join("${%s}" % f for f in fields), package],
                            check=True, capture_output=True, text=True).stdout
    return dict(zip(fields, output.split("\t")))


def object_sources(tool_prefix, linked):
    """The source files of the package's own tree that each linked object was
    built from: its line table's files with a path relative to where it was
    compiled. Installed headers (absolute paths) and objects without
    debugging information give none."""
    sources = {}
    by_file = {}
    for path, member in linked:
        by_file.setdefault(path, []).append(member)
    with tempfile.TemporaryDirectory() as scratch:
        for number, (path, members) in enumerate(sorted(by_file.items(), key=lambda i: i[0])):
            if members == [None]:
                objects = {path: (path, None)}
            else:
                folder = os.path.join(scratch, str(number))
                os.mkdir(folder)
                subprocess.run([tool_prefix + "ar", "x", path] + sorted(members), cwd=folder, check=True)
                objects = {os.path.join(folder, member): (path, member) for member in members}
            output = subprocess.run([tool_prefix + "objdump", "--dwarf=rawline"] + sorted(objects),
                                    check=True, capture_output=True, text=True).stdout
            for object_path, files in line_table_files(output).items():
                sources[objects[object_path]] = files
            for key in objects.values():
                sources.setdefault(key, [])
    return sources


_OBJECT = re.compile(r"^(\S.*):\s+file format ")
_INDIRECT = r"(?:\(indirect line string, offset: 0x[0-9a-f]+\): )?"
_DIRECTORY = re.compile(r"^\s+(\d+)\s+" + _INDIRECT + r"(.+)$")
_FILE_5 = re.compile(r"^\s+\d+\s+(\d+)\s+" + _INDIRECT + r"(.+)$")
_FILE_4 = re.compile(r"^\s+\d+\s+(\d+)\s+\d+\s+\d+\s+(.+)$")


def line_table_files(objdump_output):
    files = {}
    current = None
    table = None
    directories = {}
    compile_dir = None
    for line in objdump_output.splitlines():
        heading = _OBJECT.match(line)
        if heading:
            current = heading.group(1)
            files[current] = set()
            continue
        if "The Directory Table" in line:
            table, directories, compile_dir = "directories", {}, None
            continue
        if "The File Name Table" in line:
            table = "files"
            continue
        if "Line Number Statements" in line or not line.strip():
            table = None if "Line Number Statements" in line else table
            continue
        if table == "files" and line.strip().startswith("Entry"):
            table = "files-4" if "Time" in line else "files-5"
            continue
        if table == "directories":
            entry = _DIRECTORY.match(line)
            if entry:
                directories[int(entry.group(1))] = entry.group(2)
                if entry.group(1) == "0":
                    compile_dir = entry.group(2)
        elif table in ("files-4", "files-5"):
            entry = (_FILE_4 if table == "files-4" else _FILE_5).match(line)
            if entry:
                source = in_tree(directories.get(int(entry.group(1)), ""), entry.group(2), compile_dir)
                if source:
                    files[current].add(source)
    return {path: sorted(found) for path, found in files.items()}


def in_tree(directory, name, compile_dir):
    """A line table's file as a path in the package's source tree, or None
    for one outside it (an installed header) or made up by the compiler."""
    if name.startswith("<"):
        return None
    path = os.path.normpath(os.path.join(directory, name)) if directory else os.path.normpath(name)
    if compile_dir and path.startswith(compile_dir.rstrip("/") + "/"):
        path = path[len(compile_dir.rstrip("/")) + 1:]
    return None if os.path.isabs(path) else path


if __name__ == "__main__":
    if len(sys.argv) < 3:
        raise SystemExit(__doc__.strip().split("\n")[0])
    main(sys.argv[1], sys.argv[2:])
