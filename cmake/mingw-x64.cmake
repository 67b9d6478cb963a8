# 64-bit build of the same sources: this is the build the tests run, under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QOR_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)

# Debian's wine64 loader runs the test programs; the prefix comes from WINEPREFIX.
# It runs them without address randomization, as qor_wine does in
# scripts/lib/common.sh, which says why.
find_program(QOR_WINE64_LOADER NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(QOR_SETARCH setarch)
if(QOR_WINE64_LOADER AND QOR_SETARCH)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QOR_SETARCH} ${CMAKE_HOST_SYSTEM_PROCESSOR} --addr-no-randomize
                                    ${QOR_WINE64_LOADER})
endif()
