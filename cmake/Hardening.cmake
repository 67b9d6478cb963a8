# What a Windows security review looks for in a program (the README's table
# lists each rule and how it is met).
#
# Stack protection: functions with arrays or addresses of locals check a
# random guard before they return. On mingw-w64 the guard and the check's
# failure path come from GCC's libssp, which clang's driver adds to the link
# when it sees the option there too; -static takes its archive.
add_compile_options(-fstack-protector-strong)
add_link_options(-fstack-protector-strong)

# mingw-w64's headers check the sizes of buffers they can see at compile time
# in the C string and stdio functions (the checked forms are libssp's too).
add_compile_definitions(_FORTIFY_SOURCE=2)

# Control Flow Guard: every indirect call of our code first hands its target
# to the guard check, and the linker lists the functions whose address is
# taken in the image's load configuration (src/common/GuardLoadConfig.cpp).
# Windows' loader puts its own check in place; in the test builds it is our
# strict one (cmake/ControlFlowGuard.cmake).
add_compile_options(-mguard=cf)
add_link_options(-mguard=cf LINKER:--guard-cf)

# Shadow stacks: the image says that it returns only where it was called from
# (no code of ours or of the runtime libraries switches stacks by hand).
add_link_options(LINKER:-Xlink=-cetcompat)

# A 32-bit image without a table of safe exception handlers must say that it
# has none, or Windows lets an overwritten handler on the stack run. Our
# code installs none: C++ exceptions unwind with DWARF tables here, and the
# binaries test checks that no code writes the handler chain at fs:0.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  add_link_options(LINKER:--no-seh)
endif()
