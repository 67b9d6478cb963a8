"""The release's tools that find what was linked and under which terms, on
small maps, copyright files and debugging listings made for the case."""

import importlib.util
import json
import os
import re
import tempfile
import textwrap
import unittest

import debian_copyright
import link_map
import linked_components
import notices


def check_notices_module():
    """tests/release/check-notices.py, whose name is no module name."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check-notices.py")
    spec = importlib.util.spec_from_file_location("check_notices", path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def written(folder, name, text):
    path = os.path.join(folder, name)
    with open(path, "w", encoding="utf-8") as written_file:
        written_file.write(textwrap.dedent(text).lstrip("\n"))
    return path


class LinkMapTest(unittest.TestCase):
    """What the map lists is linked, found where the link searched first."""

    MAP = """
         program

         Timestamp is 00000000 (Thu Jan  1 00:00:00 1970)

         Preferred load address is 0000000000400000

         Start         Length     Name                   Class
         0001:00000000 00000200H .text                   CODE

          Address         Publics by Value              Rva+Base               Lib:Object

         0000:00000000       ___guard_flags             0000000000010500     <absolute>
         0000:00000000       ___ImageBase               0000000000400000     <linker-defined>
         0001:00000000       _mainCRTStartup            0000000000401000 f   crt2.o
         0001:00000020       _main                      0000000000401020 f   objects:main.cpp.obj
         0001:00000050       _kept                      0000000000401050 f   libkept:kept.o
         0001:00000060       _first                     0000000000401060 f   libboth:first.o
         0001:00000070       _own                       0000000000401070 f   libown:own.cpp.obj

         entry point at         0001:00000000

         Static symbols

         0001:00000080       _helper                    0000000000401080 f   libstatic:helper.o
        """

    def test_each_listed_file_is_linked_from_the_first_folder_that_has_it(self):
        with tempfile.TemporaryDirectory() as folder:
            first, second = os.path.join(folder, "gcc"), os.path.join(folder, "lib")
            for library_dir, names in ((first, ["libboth.a"]),
                                       (second, ["crt2.o", "libkept.a", "libboth.a", "libstatic.a"])):
                os.makedirs(library_dir)
                for name in names:
                    written(library_dir, name, "")
            written(folder, link_map.LIBRARY_DIRS_FILE, f"{first}\n{second}\n")
            found = link_map.linked_inputs(written(folder, "program.map", self.MAP))
            real = os.path.realpath
            self.assertEqual(found, {(real(os.path.join(second, "crt2.o")), None),
                                     ("objects.a", "main.cpp.obj"),
                                     (real(os.path.join(second, "libkept.a")), "kept.o"),
                                     (real(os.path.join(first, "libboth.a")), "first.o"),
                                     ("libown.a", "own.cpp.obj"),
                                     (real(os.path.join(second, "libstatic.a")), "helper.o")})

    def test_a_file_that_is_no_map_is_refused(self):
        with tempfile.TemporaryDirectory() as folder:
            written(folder, link_map.LIBRARY_DIRS_FILE, "/usr/lib\n")
            with self.assertRaises(ValueError):
                link_map.linked_inputs(written(folder, "program.map", "LOAD main.o\n"))


class CopyrightFileTest(unittest.TestCase):
    COPYRIGHT = """
        Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
        Upstream-Name: sample

        Files: *
        Copyright: 2020 Everyone
        License: Own
         The text of the
         own licence.
         .
         Its second paragraph.

        Files: lib/*
        Copyright: 2021 Lib
        	   2022 Lib Too
        License: Shared

        Files: lib/special\\*.c
               lib/?.c
        Copyright: 2023 Special
        License: Shared and Other

        Files: lib/gone.c
        Copyright: 2024 Nobody
        License: Missing

        License: Shared
         The shared licence.

        License: other
         The other licence.
        """

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.copyright_file = debian_copyright.CopyrightFile(written(self.folder.name, "copyright", self.COPYRIGHT))

    def tearDown(self):
        self.folder.cleanup()

    def test_the_last_paragraph_that_matches_holds(self):
        cases = [
            ("src/main.c", "Own", "2020 Everyone"),
            ("", "Own", "2020 Everyone"),
            ("lib/deep/file.c", "Shared", "2021 Lib\n2022 Lib Too"),
            ("lib/special*.c", "Shared and Other", "2023 Special"),
            ("lib/specialx.c", "Shared", "2021 Lib\n2022 Lib Too"),
            ("lib/a.c", "Shared and Other", "2023 Special"),
        ]
        for source, licence, copyright in cases:
            with self.subTest(source=source):
                terms = self.copyright_file.terms_of(source)
                self.assertEqual((terms.license, terms.copyright), (licence, copyright))

    def test_texts_come_from_the_paragraph_or_the_licence_paragraphs(self):
        self.assertEqual(self.copyright_file.terms_of("x.c").texts,
                         [("Own", "The text of the\nown licence.\n\nIts second paragraph.")])
        self.assertEqual(self.copyright_file.terms_of("lib/a.c").texts,
                         [("Shared", "The shared licence."), ("Other", "The other licence.")])

    def test_a_licence_without_text_is_refused(self):
        with self.assertRaisesRegex(ValueError, "Missing"):
            self.copyright_file.terms_of("lib/gone.c")

    def test_a_copyright_file_in_free_form_is_refused(self):
        with self.assertRaises(ValueError):
            debian_copyright.CopyrightFile(written(self.folder.name, "free", "This package was made by someone.\n"))


class LinkedComponentsTest(unittest.TestCase):
    # objdump --dwarf=rawline, shortened: a DWARF 5 table and a DWARF 4 one.
    LISTING = """
        crt2.o:     file format pe-i386

        Raw dump of debug contents of section .debug_line:
         The Directory Table (offset 0x22, lines 3, columns 1):
          Entry	Name
          0	(indirect line string, offset: 0x24): /build
          1	(indirect line string, offset: 0x2b): ./mingw-w64-crt/crt
          2	(indirect line string, offset: 0x3f): /usr/i686-w64-mingw32/include

         The File Name Table (offset 0x3c, lines 4, columns 2):
          Entry	Dir	Name
          0	1	(indirect line string, offset: 0x9c): crtexe.c
          1	2	(indirect line string, offset: 0xae): winnt.h
          2	0	(indirect line string, offset: 0x184): <built-in>
          3	0	(indirect line string, offset: 0x190): local.h

         Line Number Statements:
          [0x0000004e]  Extended opcode 2: set Address to 0x0

        old.o:     file format pe-i386

         The Directory Table (offset 0x1c):
          1	./mingw-w64-crt/misc

         The File Name Table (offset 0x40):
          Entry	Dir	Time	Size	Name
          1	1	0	0	old.c
          2	0	0	0	here.c

         Line Number Statements:

        stub.o:     file format pe-i386
        """

    def test_sources_are_the_files_of_the_package_tree(self):
        self.assertEqual(linked_components.line_table_files(textwrap.dedent(self.LISTING)), {
            "crt2.o": ["local.h", "mingw-w64-crt/crt/crtexe.c"],
            "old.o": ["here.c", "mingw-w64-crt/misc/old.c"],
            "stub.o": [],
        })

    def test_a_library_of_no_known_part_stops_the_release(self):
        for path, package in [("/usr/lib/gcc/i686-w64-mingw32/12-posix/libgomp.a", "gcc-mingw-w64-i686-posix"),
                              ("/usr/i686-w64-mingw32/lib/libz.a", "libz-mingw-w64-dev")]:
            with self.subTest(path=path):
                with self.assertRaisesRegex(SystemExit, "belongs to no known part"):
                    linked_components.part_of(path, package)

    def test_a_file_that_no_package_holds_stops_the_release(self):
        with tempfile.TemporaryDirectory() as folder:
            made_here = written(folder, "libmade.a", "not from a package")
            with self.assertRaisesRegex(SystemExit, "libmade.a is linked into the programs, but no one Debian"):
                linked_components.owning_packages({made_here, "/usr/share/doc/dpkg/copyright"})

    def test_a_path_that_several_packages_claim_stops_the_release(self):
        # Whose terms would hold is then unknown. dpkg names every claimant
        # on one line; a folder that many packages install shows it here.
        with self.assertRaisesRegex(SystemExit, "/usr/share/doc is linked into the programs, but no one Debian"):
            linked_components.owning_packages({"/usr/share/doc"})

    def test_the_parts_are_told_apart_by_file(self):
        cases = [("/usr/i686-w64-mingw32/lib/libpthread.a", "mingw-w64-i686-dev", "winpthreads"),
                 ("/usr/i686-w64-mingw32/lib/libmingwex.a", "mingw-w64-i686-dev", "mingw-w64-crt"),
                 ("/usr/lib/gcc/i686-w64-mingw32/12-posix/crtend.o", "gcc-mingw-w64-i686-posix", "libgcc"),
                 ("/usr/lib/gcc/i686-w64-mingw32/12-posix/libssp.a", "gcc-mingw-w64-i686-posix", "libssp"),
                 ("/usr/lib/gcc/x86_64-w64-mingw32/12-posix/libstdc++.a", "g++-mingw-w64-x86-64-posix", "libstdc++")]
        for path, package, part in cases:
            with self.subTest(path=path):
                self.assertEqual(linked_components.part_of(path, package)["name"], part)

    def test_gcc_libraries_must_be_listed_under_the_runtime_library_exception(self):
        exception = ("GCC RUNTIME LIBRARY EXCEPTION\n\nThe exception's text, ending with the\n"
                     "requirements of the license of GCC.\n")
        listing = "The following runtime libraries are licensed under the exception:\n\n - libgcc (libgcc/)\n"
        cases = [(" - libssp\n - libstdc++-v3\n", True),
                 (" - libssp (only its headers)\n", False),
                 (" - libsspx\n", False),
                 ("", False)]
        for listed, accepted in cases:
            with self.subTest(listed=listed), tempfile.TemporaryDirectory() as folder:
                component = {"name": "libssp", "linked": [{"file": "libssp.a", "member": "ssp.o"}],
                             "copyright_file": written(folder, "copyright", listing + listed + "\n" + exception)}
                if accepted:
                    terms = linked_components.runtime_exception_terms(component, " - libssp\n")
                    self.assertEqual(terms["license_expression"], linked_components.RUNTIME_EXCEPTION)
                    self.assertEqual(terms["exception_text"], exception.rstrip("\n"))
                else:
                    with self.assertRaisesRegex(SystemExit, "no longer says that the runtime library exception "
                                                            "covers libssp"):
                        linked_components.runtime_exception_terms(component, " - libssp\n")

    def test_sources_under_copyleft_terms_stop_the_release(self):
        # The lesser licence stops it as well: mingw-w64's copyright file has
        # LGPL paragraphs beside its permissive ones.
        for licence in ["GPL-2+", "LGPL-2.1+"]:
            with self.subTest(licence=licence), tempfile.TemporaryDirectory() as folder:
                copyright_path = written(folder, "copyright", f"""
                    Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/

                    Files: *
                    Copyright: 2020 Free
                    License: ISC
                     Permission granted.

                    Files: profile/*
                    Copyright: 2020 Shared
                    License: {licence}
                     The GNU licence named.
                    """)
                component = {"copyright_file": copyright_path, "linked": [
                    {"file": "libfree.a", "member": "free.o", "sources": ["src/free.c"]},
                    {"file": "libstub.a", "member": "stub.o", "sources": []},
                ]}
                terms = linked_components.copyright_terms(component)
                self.assertEqual([(t["license"], t["sources"], t["unrecorded"]) for t in terms],
                                 [("ISC", ["src/free.c"], {"libstub.a": 1})])

                component["linked"].append({"file": "libprof.a", "member": "gmon.o", "sources": ["profile/gmon.c"]})
                with self.assertRaisesRegex(SystemExit, "profile/gmon.c, under " + re.escape(licence)):
                    linked_components.copyright_terms(component)

class NoticesTest(unittest.TestCase):
    """A source under two licences is given under both: the notices quote
    each text, and the release's check of the notices sees a text missing."""

    COMPONENT = {
        "name": "sample", "description": "a library made for the case", "package": "libsample-dev",
        "version": "1.0-1", "source_package": "sample", "supplier": {"name": "Sample", "url": ["https://example.org"]},
        "linked": [{"file": "libsample.a", "member": "two.o", "programs": ["qorgroups.exe"]}],
        "terms": [{"sources": ["src/two.c"], "unrecorded": {}, "copyright": "2020 Sample",
                   "license": "BSD-2-clause-NetBSD and ISC",
                   "texts": [{"name": "BSD-2-clause-NetBSD", "text": "The NetBSD terms."},
                             {"name": "ISC", "text": "The ISC terms."}]}],
    }

    def notice_lines(self, component):
        with tempfile.TemporaryDirectory() as folder:
            components = os.path.join(folder, "components.json")
            with open(components, "w", encoding="utf-8") as components_file:
                json.dump({"programs": ["qorgroups.exe", "qormodule.exe"], "components": [component]},
                          components_file)
            output = os.path.join(folder, "notices.txt")
            notices.main(components, "1.0.0", output)
            with open(output, encoding="utf-8") as notices_file:
                return notices_file.read().split("\n")

    def licence_check_failures(self, lines):
        check = check_notices_module()
        start = next(number for number, line in enumerate(lines) if line.startswith("  License: "))
        check.check_one_text_per_licence("libsample-dev", lines[start][len("  License: "):],
                                         check.licence_texts(lines[start + 1:]))
        return check.failures

    def test_each_licence_of_a_source_has_its_text(self):
        lines = self.notice_lines(self.COMPONENT)
        self.assertEqual(self.licence_check_failures(lines), [])
        text = "\n".join(lines)
        self.assertIn("    BSD-2-clause-NetBSD:\n    The NetBSD terms.", text)
        self.assertIn("    ISC:\n    The ISC terms.", text)

    def test_a_licence_without_its_text_is_found(self):
        component = json.loads(json.dumps(self.COMPONENT))
        component["terms"][0]["texts"].pop()
        self.assertEqual(len(self.licence_check_failures(self.notice_lines(component))), 1)


if __name__ == "__main__":
    unittest.main()
