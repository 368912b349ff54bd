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

# kova_dpr2_tests(target filter): the tests of `target` that match the GoogleTest
# filter run once more at a device pixel ratio of 2 (Qt's scale factor), as the
# CTest test <target>_dpr2 with the module's label.
function(kova_dpr2_tests target filter)
  if(NOT TARGET ${target})
    return()
  endif()
  string(REGEX REPLACE "_.*" "" module "${target}")
  add_test(NAME ${target}_dpr2 COMMAND ${target} --gtest_filter=${filter}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${target}_dpr2 PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=2" LABELS "${module}")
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

# kova_precompile_gui_targets(FOLDER ...): every library and program under the
# given folders (the modules that use Qt Widgets) compiles the common Qt and
# standard headers once per target (cmake/pch). Called once, after every module
# was added, so a new target in those folders needs nothing of its own.
function(kova_precompile_gui_targets)
  # The fuzz build (clang, headless) compiles a few window sources on their own;
  # they stay plain.
  if(NOT KOVA_PCH OR KOVA_FUZZ)
    return()
  endif()
  set(pending)
  foreach(folder IN LISTS ARGN)
    if(EXISTS ${PROJECT_SOURCE_DIR}/${folder}/CMakeLists.txt)
      list(APPEND pending ${PROJECT_SOURCE_DIR}/${folder})
    endif()
  endforeach()
  while(pending)
    list(POP_FRONT pending dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND pending ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
        continue()
      endif()
      get_target_property(links ${target} LINK_LIBRARIES)
      if("GTest::gtest" IN_LIST links OR "GTest::gtest_main" IN_LIST links)
        target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/WidgetTests.h)
      else()
        target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/Widgets.h)
      endif()
    endforeach()
  endwhile()
endfunction()
