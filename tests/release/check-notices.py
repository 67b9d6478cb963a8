#!/usr/bin/python3
"""check-notices.py <work folder of make-releases.sh> <work tree it packaged>

THIRD-PARTY-NOTICES.txt of the release, as the archive holds it: its lines
end with CR LF; it names exactly the libraries and object files that the
link maps show in the programs, none that the linker only searched; it names
the Debian package and installed version of each; every copyright line and
licence text it quotes stands word for word in that package's copyright
file, and so does the text of GCC's runtime library exception; a licence
field that names several licences is followed by the text of each.
"""

import glob
import os
import re
import subprocess
import sys
import zipfile

# The release's own reading of link maps; no compiled copy of it is left in
# the work tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging"))
import link_map  # noqa: E402

failures = []


def fail(message):
    print("FAIL: " + message)
    failures.append(message)


def main(work, tree):
    archive = glob.glob(os.path.join(work, "dist", "*.zip"))[0]
    with zipfile.ZipFile(archive) as release:
        raw = release.read("THIRD-PARTY-NOTICES.txt")
    if re.search(rb"(?<!\r)\n", raw) or not raw.endswith(b"\r\n"):
        fail("THIRD-PARTY-NOTICES.txt has lines that do not end with CR LF")
    lines = raw.decode("utf-8").replace("\r\n", "\n").split("\n")

    maps = sorted(glob.glob(os.path.join(tree, "build", "mingw-x86", "link-maps", "*.map")))
    if len(maps) != 5:
        fail(f"expected the link maps of five programs, found {maps}")
    linked = {path for map_path in maps for path, _ in link_map.linked_inputs(map_path)
              if os.path.isabs(path) and not path.startswith(os.path.realpath(tree) + os.sep)}
    check_linked_files(lines, linked, maps)
    packages = check_packages(lines, linked)
    check_texts(lines, packages)

    if failures:
        sys.exit(1)
    print(f"{os.path.basename(archive)}: the notices name what the programs link, with their terms")


def link_libraries(build, program):
    """The words of LINK_LIBRARIES on the line that links the program in the
    build's ninja file."""
    with open(os.path.join(build, "build.ninja"), encoding="utf-8") as ninja_file:
        in_link = False
        for line in ninja_file:
            if line.startswith("build "):
                in_link = line.startswith(f"build bin/{program}.exe: ")
            elif in_link and line.strip().startswith("LINK_LIBRARIES = "):
                return line.split("=", 1)[1].split()
    fail(f"the build's ninja file in {build} gives no libraries for the link of {program}.exe")
    return []


def check_linked_files(lines, linked, maps):
    named = set()
    for number, line in enumerate(lines):
        if line == "  Linked from:":
            for entry in lines[number + 1:]:
                if not re.match(r"    \S", entry):
                    if entry.startswith("      "):
                        continue
                    break
                named.add(re.match(r"    ([^\s:(]+)", entry).group(1))
    expected = {os.path.basename(path) for path in linked}
    if named != expected:
        fail(f"the notices name {sorted(named)}, the link maps show {sorted(expected)}")

    # lld's map lists only what was taken; the libraries the link searched are
    # those its command line names (-lNAME), in the link's list of libraries
    # in the build's ninja file.
    searched = set()
    for map_path in maps:
        program = os.path.splitext(os.path.basename(map_path))[0]
        build = os.path.dirname(os.path.dirname(map_path))
        searched |= {"lib" + word[2:] + ".a" for word in link_libraries(build, program) if word.startswith("-l")}
    only_searched = searched - expected
    if not only_searched:
        fail("the link maps show no library that the linker searched without taking from it")
    text = "\n".join(lines)
    for name in sorted(only_searched):
        if re.search(r"(?<![\w.+-])" + re.escape(name), text):
            fail(f"the notices name {name}, which the linker searched but took nothing from")


def check_packages(lines, linked):
    # dpkg is asked once for the files' packages and once for their versions:
    # each start of dpkg-query reads its whole database.
    installed = {}
    if linked:
        holders = subprocess.run(["dpkg-query", "-S"] + sorted(linked), check=True, capture_output=True,
                                 text=True).stdout
        packages = {line.split(":", 1)[0] for line in holders.splitlines()}
        versions = subprocess.run(["dpkg-query", "-W", "-f", "${Package}\t${Version}\n"] + sorted(packages),
                                  check=True, capture_output=True, text=True).stdout
        installed = dict(line.split("\t", 1) for line in versions.splitlines())
    named = dict(line.split()[2:4] for line in lines if line.startswith("  Debian package: "))
    if named != installed:
        fail(f"the notices name the packages {named}, the linked files come from {installed}")
    return named


def check_texts(lines, packages):
    """Section 1 quotes copyright files in Debian's machine-readable format
    (continuation lines indented, "." for an empty line); the runtime library
    exception in section 2 is quoted as the compiler's copyright file has it."""
    package = None
    quoted = []
    for number, line in enumerate(lines):
        if line.startswith("2. "):
            break
        if line.startswith("  Debian package: "):
            package = line.split()[2]
        elif line.startswith("  Copyright: "):
            copyright_lines = [line[13:]]
            for following in lines[number + 1:]:
                if not following.startswith(" " * 13):
                    break
                copyright_lines.append(following[13:])
            quoted += [(package, copyright_line) for copyright_line in copyright_lines]
        elif line.startswith("  License: "):
            texts = licence_texts(lines[number + 1:])
            check_one_text_per_licence(package, line[len("  License: "):], texts)
            quoted += [(package, text) for _, text in texts]
    if not quoted:
        fail("the notices quote no copyright or licence")
    for package, text in quoted:
        if text not in machine_readable(package):
            fail(f"the notices quote, for {package}, text that its copyright file does not hold:\n{text}")

    start = lines.index("    GCC RUNTIME LIBRARY EXCEPTION") if "    GCC RUNTIME LIBRARY EXCEPTION" in lines else None
    compilers = [package for package in packages if package.startswith("gcc-")]
    if start is None or not compilers:
        fail("the notices do not give the runtime library exception's text, or name no compiler package")
        return
    exception = "\n".join(line[4:] for line in lines[start:]).strip("\n")
    with open(f"/usr/share/doc/{compilers[0]}/copyright", encoding="utf-8") as copyright_file:
        if exception not in copyright_file.read():
            fail(f"the runtime library exception's text is not the one of {compilers[0]}'s copyright file")


def licence_texts(lines):
    """The texts after a License field: lines indented by four, or empty, up
    to the next field; a line "    NAME:" between them starts another, the
    text of the licence NAME. Each as (NAME or None, text)."""
    texts = [(None, [])]
    for line in lines:
        if line and not line.startswith("    "):
            break
        heading = re.fullmatch(r"    ([A-Za-z0-9.+-]+):", line)
        if heading:
            texts.append((heading.group(1), []))
        else:
            texts[-1][1].append(line[4:])
    return [(name, text) for name, text in ((n, "\n".join(t).strip("\n")) for n, t in texts) if text]


def check_one_text_per_licence(package, expression, texts):
    """A source under several licences ("A and B", "A or B") is given under
    each of them: every licence named has its own text, headed by its name."""
    names = [name.strip() for name in re.split(r"\s+(?:and|or)\s+", expression)]
    headings = [name for name, _ in texts]
    expected = [None] if len(names) == 1 else names
    if headings != expected:
        fail(f"the notices give, for {package}'s licence \"{expression}\", the texts {headings}: one text for "
             f"each licence it names is due")


def machine_readable(package):
    """The copyright file's text with the format's markup taken off: field
    names, the indentation of continuation lines, "." for empty lines."""
    decoded = []
    with open(f"/usr/share/doc/{package}/copyright", encoding="utf-8") as copyright_file:
        for line in copyright_file.read().split("\n"):
            if line[:1] in (" ", "\t"):
                line = "" if line.strip() == "." else line[1:]
            elif re.match(r"^[A-Za-z-]+:", line):
                line = line.split(":", 1)[1].strip()
            decoded.append(line.rstrip())
    return "\n".join(decoded)


if __name__ == "__main__":
    main(os.path.realpath(sys.argv[1]), os.path.realpath(sys.argv[2]))
