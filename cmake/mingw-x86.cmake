# 32-bit build: the programs we ship.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(QOR_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)

# Its tests run on the 32-bit route (native or emulated), each in a prefix
# that CTest hands out (tests/x86/run-on-route); the release build has no
# tests.
get_filename_component(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tests/x86/run-on-route ABSOLUTE)
