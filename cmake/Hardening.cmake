# What a Windows security review looks for in a program, as far as this
# toolchain can give it (the README's table lists the rest and why).
#
# Stack protection: functions with arrays or addresses of locals check a
# random guard before they return. GCC on mingw-w64 takes the guard and the
# check's failure path from libssp, which the driver adds to the link when it
# sees the option there too; -static takes its archive.
add_compile_options(-fstack-protector-strong)
add_link_options(-fstack-protector-strong)

# mingw-w64's headers check the sizes of buffers they can see at compile time
# in the C string and stdio functions (the checked forms are libssp's too).
add_compile_definitions(_FORTIFY_SOURCE=2)

# A 32-bit image without a table of safe exception handlers must say that it
# has none, or Windows lets an overwritten handler on the stack run. Our
# code installs none: GCC unwinds C++ exceptions with DWARF tables here, and
# the binaries test checks that no code writes the handler chain at fs:0.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  add_link_options(LINKER:--no-seh)
endif()
