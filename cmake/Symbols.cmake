# Symbols a Windows debugger reads: every object of the shipped programs
# carries CodeView debugging information, from which lld writes one PDB per
# program (cmake/Packaging.cmake). Included by src/CMakeLists.txt, so only
# the programs' own code is compiled with it; the tests and GoogleTest,
# which need none, build faster without.
#
# Nothing of the build machine may reach them, so that two clones in
# different folders give the same bytes: -ffile-prefix-map (CMakeLists.txt)
# makes the source paths relative, the compiler's command line stays out,
# the folder each object is compiled in is named `.` (else the build folder's
# name, build/mingw-x86 or build/mingw-x86-tests, would make the shipped
# programs and their 32-bit test build differ), and each object names itself
# by its path in the build folder. Each source file is listed with its
# SHA-256, by which a debugger checks that the source it shows is the one
# built.
add_compile_options(-g -gcodeview -gno-codeview-command-line -fdebug-compilation-dir=.
                    "SHELL:-Xclang -gsrc-hash=sha256")
foreach(language C CXX)
  set(CMAKE_${language}_COMPILE_OBJECT
      "<CMAKE_${language}_COMPILER> <DEFINES> <INCLUDES> <FLAGS> -Xclang -object-file-name=<OBJECT> -o <OBJECT> -c <SOURCE>")
endforeach()
