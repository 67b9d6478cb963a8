# Every program links the load configuration that Control Flow Guard needs
# (src/common/GuardLoadConfig.cpp) and the guard check pointers it names:
# as shipped, the check that Windows' loader replaces
# (src/common/GuardCheckNone.cpp); in the builds with tests, the strict check
# of tests/guard, under which the tests run. One exception: the 32-bit suite
# starts the shipped programs byte for byte (tests/x86/check-shipped.sh), so
# in the 32-bit build with tests the five programs keep the shipped check
# (where it takes them from the shipped build, cmake/ShippedBuild.cmake, it
# links none of them); the 64-bit suite runs them under the strict one.
set(load_config ${PROJECT_SOURCE_DIR}/src/common/GuardLoadConfig.cpp)
add_library(qor_guard_shipped OBJECT ${load_config} ${PROJECT_SOURCE_DIR}/src/common/GuardCheckNone.cpp)
if(QOR_BUILD_TESTS)
  add_library(qor_guard_strict OBJECT ${load_config} ${PROJECT_SOURCE_DIR}/tests/guard/StrictGuardCheck.cpp)
  target_include_directories(qor_guard_strict PRIVATE ${PROJECT_SOURCE_DIR}/src/common)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    # qor_add_program marks the commands with QOR_SHIPPED_PROGRAM.
    set(guard_check $<IF:$<BOOL:$<TARGET_PROPERTY:QOR_SHIPPED_PROGRAM>>,qor_guard_shipped,qor_guard_strict>)
  else()
    set(guard_check qor_guard_strict)
  endif()
else()
  set(guard_check qor_guard_shipped)
endif()
link_libraries($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:${guard_check}>)
