# The 32-bit build with tests compiles none of the commands' code: with
# QOR_SHIPPED_BUILD naming the shipped build's folder (preset mingw-x86), it
# takes the five programs and their libraries from there, built first where
# they are not up to date. The two builds compile the same sources with the
# same options, so the tests link what would have been compiled here again,
# and the suite starts the programs we ship, byte for byte
# (tests/x86/check-shipped.sh).

# Only a build for the same processor and of the same kind can stand in.
if(NOT EXISTS ${QOR_SHIPPED_BUILD}/CMakeCache.txt)
  message(FATAL_ERROR "QOR_SHIPPED_BUILD names no configured build: ${QOR_SHIPPED_BUILD}\n"
                      "Configure the shipped build first: cmake --preset mingw-x86")
endif()
load_cache(${QOR_SHIPPED_BUILD} READ_WITH_PREFIX shipped_ CMAKE_TOOLCHAIN_FILE CMAKE_BUILD_TYPE QOR_BUILD_TESTS)
if(NOT shipped_CMAKE_TOOLCHAIN_FILE STREQUAL CMAKE_TOOLCHAIN_FILE OR NOT shipped_CMAKE_BUILD_TYPE STREQUAL CMAKE_BUILD_TYPE
   OR shipped_QOR_BUILD_TESTS)
  message(FATAL_ERROR "QOR_SHIPPED_BUILD: ${QOR_SHIPPED_BUILD} is not a shipped build with this toolchain and "
                      "build type (${shipped_CMAKE_TOOLCHAIN_FILE}, ${shipped_CMAKE_BUILD_TYPE}, "
                      "tests ${shipped_QOR_BUILD_TESTS})")
endif()

# Runs on every build; ninja finds nothing to do there when nothing changed.
add_custom_target(qor_shipped_build
  COMMAND ${CMAKE_COMMAND} --build ${QOR_SHIPPED_BUILD}
  COMMENT "Building the shipped programs in ${QOR_SHIPPED_BUILD}")

# qor_shipped_library(<name> <folder of src> <libraries it needs...>): the
# shipped build's library under the name it has there.
function(qor_shipped_library name folder)
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE ${QOR_SHIPPED_BUILD}/src/${folder}/lib${name}.a ${ARGN})
  target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src/${folder})
  add_dependencies(${name} qor_shipped_build)
endfunction()

qor_shipped_library(qor_common common advapi32)
foreach(program qorgroups qorprobe qormodule qorcheck qorlog)
  qor_shipped_library(${program}_lib ${program} qor_common)
  add_custom_target(${program} ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${QOR_SHIPPED_BUILD}/bin/${program}.exe
            ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${program}.exe
    COMMENT "Taking ${program}.exe from the shipped build")
  add_dependencies(${program} qor_shipped_build)
endforeach()
