# Shared by both mingw toolchains. clang and lld compile and link every
# program; GCC 12's posix build for mingw-w64 is only the source of the
# runtime libraries (libstdc++, libgcc, libssp and winpthreads, which gives
# std::thread and std::mutex, as GoogleTest needs).
set(CMAKE_C_COMPILER clang-19)
set(CMAKE_CXX_COMPILER clang++-19)
set(CMAKE_C_COMPILER_TARGET ${QOR_MINGW_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${QOR_MINGW_TRIPLE})
set(CMAKE_RC_COMPILER ${QOR_MINGW_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${QOR_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Where the link finds the runtime libraries, in its search order: GCC's
# folder first, then mingw-w64's. The release reads it to tell which file
# each linked library member came from (packaging/link_map.py).
set(QOR_GCC_LIBRARY_DIR /usr/lib/gcc/${QOR_MINGW_TRIPLE}/12-posix)
set(QOR_LIBRARY_DIRS ${QOR_GCC_LIBRARY_DIR} /usr/${QOR_MINGW_TRIPLE}/lib)
# GCC's driver adds winpthreads, on which libstdc++ and libgcc build their
# locks; clang's does not. lld takes a library's members wherever it stands
# on the line.
# -release: lld writes the image's checksum (otherwise 0), as the tools that
# remove a signature write it too, so that a signed program without its
# signature is again the program as built.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld -L${QOR_GCC_LIBRARY_DIR} -lpthread -Wl,-Xlink=-release")
