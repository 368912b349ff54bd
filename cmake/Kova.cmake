# Helpers shared by every module's CMakeLists.txt.

# kova_library(name SOURCES ... [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
# One library target per module folder; headers are included as "module/Header.h".
function(kova_library name)
  cmake_parse_arguments(K "" "" "SOURCES;PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${K_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${K_PUBLIC_DEPS} PRIVATE ${K_PRIVATE_DEPS})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

# kova_tests(name SOURCES ... DEPS ... [ENVIRONMENT ...])
# A GoogleTest program whose cases CTest discovers before running them.
function(kova_tests name)
  if(KOVA_FUZZ)
    return()
  endif()
  cmake_parse_arguments(K "" "" "SOURCES;DEPS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${K_SOURCES})
  target_link_libraries(${name} PRIVATE ${K_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  # Tests that draw save their PNGs in one folder of the build for all modules.
  target_compile_definitions(${name} PRIVATE KOVA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    KOVA_SCREENSHOT_DIR="${PROJECT_BINARY_DIR}/screenshots")
  # Each case is labelled with its module (the program name before its first
  # "_"), so that `ctest -L tabula` runs one module's tests.
  string(REGEX REPLACE "_.*" "" module "${name}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${K_ENVIRONMENT}" LABELS "${module}")
endfunction()

# kova_fuzzer(name SOURCES ... DEPS ...): a libFuzzer target, built only in the fuzz build.
function(kova_fuzzer name)
  if(NOT KOVA_FUZZ)
    return()
  endif()
  cmake_parse_arguments(K "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${K_SOURCES})
  target_link_libraries(${name} PRIVATE ${K_DEPS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY KOVA_FUZZERS ${name})
endfunction()

# kova_bench(name SOURCES ... DEPS ...): a benchmark program; it prints its figures and never fails on a time.
function(kova_bench name)
  if(KOVA_FUZZ OR NOT KOVA_BENCH OR KOVA_SANITIZE)
    return()
  endif()
  cmake_parse_arguments(K "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${K_SOURCES})
  target_link_libraries(${name} PRIVATE ${K_DEPS})
endfunction()
