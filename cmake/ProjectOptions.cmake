# Compile options shared by every target of the project.
add_library(atelion_options INTERFACE)
target_compile_options(atelion_options INTERFACE
  $<$<COMPILE_LANGUAGE:CXX,C>:-Wall -Wextra>
  $<$<COMPILE_LANGUAGE:CXX>:-Wno-missing-field-initializers>)
# Line tables are enough for backtraces and profiles; full debug info made every
# statically linked test program a hundred megabytes and a build tree nine gigabytes.
target_compile_options(atelion_options INTERFACE $<$<CONFIG:RelWithDebInfo>:-g1>)
target_link_options(atelion_options INTERFACE LINKER:--compress-debug-sections=zlib)
target_compile_definitions(atelion_options INTERFACE
  $<$<CONFIG:Debug>:ATELION_DEBUG=1>)

if(ATELION_SANITIZE)
  target_compile_options(atelion_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(atelion_options INTERFACE -fsanitize=address,undefined)
endif()

if(ATELION_FUZZ)
  add_custom_target(fuzzers)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "The fuzz build needs clang (CC=clang-14 CXX=clang++-14)")
  endif()
  # std::expected under clang 14: see Clang14Expected.h. Even so, clang 14 cannot
  # build std::expected<T, E> when T or E has a non-trivial destructor.
  target_compile_options(atelion_options INTERFACE
    $<$<COMPILE_LANGUAGE:CXX>:-include ${CMAKE_SOURCE_DIR}/cmake/Clang14Expected.h>
    -Wno-macro-redefined -Wno-builtin-macro-redefined
    -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  target_link_options(atelion_options INTERFACE -fsanitize=address,undefined)
endif()

# The helper executable that reads outside files for the program sits beside
# the program; tests and fuzz targets are told where it is.
set(ATELION_IMPORT_HELPER ${CMAKE_BINARY_DIR}/app/atelion_importhelper)

# atelion_library(NAME folder SOURCES ... LIBS ...): the static library of one folder.
function(atelion_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC atelion_options ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
endfunction()

# atelion_test(NAME SOURCES ... LIBS ... [GL]): one GoogleTest program under CTest.
# GL tests need the X server the test command starts; every test runs there.
function(atelion_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT ATELION_BUILD_TESTS)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE atelion_options ${ARG_LIBS} GTest::gtest GTest::gmock)
  add_dependencies(${name} atelion_importhelper)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 300 ENVIRONMENT "ATELION_IMPORT_HELPER=${ATELION_IMPORT_HELPER}")
endfunction()

# atelion_benchmark(NAME SOURCES ... LIBS ...): a Google Benchmark program (not run by CTest).
function(atelion_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT ATELION_BUILD_BENCHMARKS)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE atelion_options ${ARG_LIBS} benchmark::benchmark)
  add_dependencies(${name} atelion_importhelper)
  target_compile_definitions(${name} PRIVATE ATELION_IMPORT_HELPER="${ATELION_IMPORT_HELPER}")
endfunction()

# atelion_fuzzer(NAME SOURCES ... LIBS ... [SECONDS n]): a libFuzzer target,
# run by CTest for a bounded time on the corpus it grows in the build tree, from
# a fixed seed so that a run explores the same inputs each time.
function(atelion_fuzzer name)
  cmake_parse_arguments(ARG "" "SECONDS" "SOURCES;LIBS;SEEDS" ${ARGN})
  if(NOT ATELION_FUZZ)
    return()
  endif()
  if(NOT ARG_SECONDS)
    set(ARG_SECONDS 30)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE atelion_options ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzzers ${name} atelion_importhelper)
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
  file(MAKE_DIRECTORY ${corpus})
  foreach(seed IN LISTS ARG_SEEDS)
    file(COPY ${seed} DESTINATION ${corpus})
  endforeach()
  add_test(NAME ${name}
           COMMAND ${name} -seed=1 -max_total_time=${ARG_SECONDS} -rss_limit_mb=4096 -timeout=20 ${corpus})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600 LABELS fuzz
                       ENVIRONMENT "ATELION_IMPORT_HELPER=${ATELION_IMPORT_HELPER}")
endfunction()

# atelion_folder_library(NAME LIBS ... PRIVATE_LIBS ... [TEST_LIBS ...] [EXCLUDE regex...]):
# the static library of one folder from every source below it (tests/ aside), and
# one test program per tests/*Test.cpp, so that a suite builds and runs on its own.
# TEST_LIBS defaults to atelion_testing, whose main owns a QApplication; plain
# suites pass GTest::gtest_main instead.
function(atelion_folder_library name)
  cmake_parse_arguments(ARG "" "" "LIBS;PRIVATE_LIBS;TEST_LIBS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources EXCLUDE REGEX "/tests/")
  foreach(pattern IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  if(NOT sources)
    return()
  endif()
  if(NOT ARG_TEST_LIBS)
    set(ARG_TEST_LIBS atelion_testing)
  endif()
  atelion_library(${name} SOURCES ${sources} LIBS ${ARG_LIBS} PRIVATE_LIBS ${ARG_PRIVATE_LIBS})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*Test.cpp)
  file(GLOB test_helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.h)
  foreach(test IN LISTS tests)
    get_filename_component(stem ${test} NAME_WE)
    atelion_test(${name}_${stem} SOURCES ${test} ${test_helpers} LIBS ${name} ${ARG_TEST_LIBS})
  endforeach()
endfunction()
